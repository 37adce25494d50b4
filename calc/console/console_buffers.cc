#include "calc/console/console_buffers.h"

#include <cerrno>
#include <ios>

// The one place that knows how the platform reads and writes a file descriptor. On Windows
// the C runtime's text mode writes a line break as CR LF. Read in text mode, a Ctrl-Z would end
// any input, so only a console's input keeps it, where Ctrl-Z is how a person ends the input;
// the readers take CR LF as they take it on every platform.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
namespace {
void prepare_input(int descriptor) {
  if (_isatty(descriptor) == 0) _setmode(descriptor, _O_BINARY);
}
int read_descriptor(int descriptor, char* bytes, std::size_t size) {
  return _read(descriptor, bytes, static_cast<unsigned>(size));
}
int write_some(int descriptor, const char* bytes, std::size_t size) {
  return _write(descriptor, bytes, static_cast<unsigned>(size));
}
}  // namespace
#else
#include <unistd.h>
namespace {
void prepare_input(int /*descriptor*/) {}
long read_descriptor(int descriptor, char* bytes, std::size_t size) {
  return ::read(descriptor, bytes, size);
}
long write_some(int descriptor, const char* bytes, std::size_t size) {
  return ::write(descriptor, bytes, size);
}
}  // namespace
#endif

namespace calc {

DescriptorSource::DescriptorSource(int descriptor) : descriptor_(descriptor) {
  if (descriptor >= 0) prepare_input(descriptor);
}

long DescriptorSource::read_some(char* bytes, std::size_t size) {
  for (;;) {
    const long got = read_descriptor(descriptor_, bytes, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

InputBuffer::InputBuffer(int descriptor) : own_source_(descriptor), source_(own_source_) {}

InputBuffer::InputBuffer(ByteSource& source) : source_(source) {}

InputBuffer::int_type InputBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const long got = source_.read_some(block_.data(), block_.size());
  if (got < 0) throw std::ios_base::failure("cannot read the input");
  if (got == 0) return traits_type::eof();
  setg(block_.data(), block_.data(), block_.data() + got);
  return traits_type::to_int_type(*gptr());
}

void name_question(std::istream& in, Question question) {
  if (auto* buffer = dynamic_cast<InputBuffer*>(in.rdbuf())) buffer->name_question(question);
}

OutputBuffer::OutputBuffer(int descriptor) : descriptor_(descriptor) {
  setp(pending_.data(), pending_.data() + pending_.size());
}

OutputBuffer::int_type OutputBuffer::overflow(int_type character) {
  if (sync() != 0) return traits_type::eof();
  if (traits_type::eq_int_type(character, traits_type::eof()))
    return traits_type::not_eof(character);
  *pptr() = traits_type::to_char_type(character);
  pbump(1);
  return character;
}

int OutputBuffer::sync() {
  if (copy_written_to_ && pptr() > pbase()) {
    copy_written_to_(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
  }
  const char* next = pbase();
  while (next < pptr()) {
    const auto written = write_some(descriptor_, next, static_cast<std::size_t>(pptr() - next));
    if (written > 0) {
      next += written;
    } else if (written == 0 || errno != EINTR) {
      return -1;
    }
  }
  setp(pending_.data(), pending_.data() + pending_.size());
  return 0;
}

}  // namespace calc
