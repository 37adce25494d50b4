// The standard streams: reads and writes of a descriptor, and the stream buffers over them.
#include "calc/io/streams.h"

#include <cerrno>
#include <ios>

namespace {
// Whether a descriptor left non-blocking is waited on to read or to write.
enum class Ready { to_read, to_write };
}  // namespace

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
int read_once(int descriptor, char* bytes, std::size_t size) {
  return _read(descriptor, bytes, static_cast<unsigned>(size));
}
int write_once(int descriptor, const char* bytes, std::size_t size) {
  return _write(descriptor, bytes, static_cast<unsigned>(size));
}
// The C runtime's descriptors have no non-blocking mode.
bool waited_until_ready(int /*descriptor*/, Ready /*ready*/) {
  return false;
}
}  // namespace
#else
#include <sys/select.h>
#include <unistd.h>
namespace {
void prepare_input(int /*descriptor*/) {}
long read_once(int descriptor, char* bytes, std::size_t size) {
  return ::read(descriptor, bytes, size);
}
long write_once(int descriptor, const char* bytes, std::size_t size) {
  return ::write(descriptor, bytes, size);
}
// Another program may leave O_NONBLOCK on a pipe or terminal it shares with this one (the flag
// belongs to the open file, not to a program): then a read with nothing typed, or a write while
// output is held by Ctrl-S, fails with EAGAIN instead of waiting. The program waits itself, as
// the call would have, never changing the flag, which the shell and the others still rely on.
// The signal mask stays as it is, so a signal breaks the wait as it would break the call. True
// when the call is to be tried again; false for any other error.
bool waited_until_ready(int descriptor, Ready ready) {
  if ((errno != EAGAIN && errno != EWOULDBLOCK) || descriptor >= FD_SETSIZE) return false;
  fd_set waited;
  FD_ZERO(&waited);
  FD_SET(descriptor, &waited);
  fd_set* const to_read = ready == Ready::to_read ? &waited : nullptr;
  fd_set* const to_write = ready == Ready::to_write ? &waited : nullptr;
  const int result = pselect(descriptor + 1, to_read, to_write, nullptr, nullptr, nullptr);
  return result > 0 || (result < 0 && errno == EINTR);
}
}  // namespace
#endif

namespace calc {

DescriptorSource::DescriptorSource(int descriptor) : descriptor_(descriptor) {
  if (descriptor >= 0) prepare_input(descriptor);
}

long read_descriptor(int descriptor, char* bytes, std::size_t size) {
  for (;;) {
    const long got = read_once(descriptor, bytes, size);
    if (got >= 0) return got;
    if (errno != EINTR && !waited_until_ready(descriptor, Ready::to_read)) return got;
  }
}

bool write_descriptor(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const long written = write_once(descriptor, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0 ||
               (errno != EINTR && !waited_until_ready(descriptor, Ready::to_write))) {
      return false;
    }
  }
  return true;
}

long DescriptorSource::read_some(char* bytes, std::size_t size) {
  return read_descriptor(descriptor_, bytes, size);
}

InputBuffer::int_type InputBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const long got = source_.read_some(block_.data(), block_.size());
  // The one way a stream buffer can tell an error from the end: InputCursor::peek catches it.
  if (got < 0) throw std::ios_base::failure("cannot read the input");
  if (got == 0) return traits_type::eof();
  setg(block_.data(), block_.data(), block_.data() + got);
  return traits_type::to_int_type(*gptr());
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
  if (!write_descriptor(descriptor_,
                        std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())))) {
    return -1;
  }
  setp(pending_.data(), pending_.data() + pending_.size());
  return 0;
}

bool write_line(std::ostream& out, std::string_view text) {
  // Ending the line flushes it, so each prompt is on screen before a read and each line
  // leaves in one write.
  std::streambuf& buffer = *out.rdbuf();
  const auto size = static_cast<std::streamsize>(text.size());
  const bool written = out.good() && buffer.sputn(text.data(), size) == size &&
                       buffer.sputc('\n') == '\n' && buffer.pubsync() == 0;
  if (!written) out.setstate(std::ios_base::badbit);
  return written;
}

bool write_blank_lines(std::ostream& out, int count) {
  for (int line = 0; line < count; ++line) {
    if (!write_line(out)) return false;
  }
  return true;
}

}  // namespace calc
