// The standard streams: the program's own stream buffers over real file descriptors.
#include "calc/io/streams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

#include "calc/reading.h"

namespace calc {
namespace {

// A file with the given contents, open in a C library mode for the buffer under test.
class ScratchFile {
 public:
  // The running test's name makes the path, so an object can only be made inside a test, and two
  // in one test would share a file.
  ScratchFile(std::string_view contents, const char* mode)
      : path_(std::filesystem::temp_directory_path() /
              (std::string("calc-") +
               testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // The unnamed stream closes at the end of this statement, so the contents are on disk before
    // fopen; a "wb" mode then empties the file again.
    std::ofstream(path_, std::ios::binary) << contents;
    file_ = std::fopen(path_.string().c_str(), mode);
  }
  ~ScratchFile() {
    if (file_ != nullptr) std::fclose(file_);
    std::filesystem::remove(path_);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // The FILE still owns the descriptor, so the scratch file must outlive any buffer using it.
  int descriptor() const { return fileno(file_); }
  std::string contents() const {
    // A second open sees only bytes that have reached the file, not those still held in a buffer.
    std::ifstream file(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }

 private:
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
};

TEST(InputBuffer, ReadsTheWholeInputAcrossItsBlocks) {
  std::string text;
  // 18890 digits and 5000 five-character endings make 43890 bytes.
  for (int line = 0; line < 5000; ++line) text += std::to_string(line) + " 6 7\n";
  ScratchFile scratch(text, "rb");
  DescriptorSource source(scratch.descriptor());
  InputBuffer buffer(source);
  std::istream in(&buffer);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

TEST(InputBuffer, AReadErrorFailsTheStreamRatherThanEndingIt) {
  // Reading a descriptor opened only for writing fails, which differs from reading zero bytes at
  // the end.
  ScratchFile write_only("3\n", "wb");
  DescriptorSource source(write_only.descriptor());
  InputBuffer buffer(source);
  std::istream in(&buffer);
  EXPECT_EQ(read_choice(in).status, ReadStatus::failed);
  EXPECT_TRUE(in.bad());
}

TEST(OutputBuffer, WritesEachLineWholeWhateverItsLength) {
  ScratchFile scratch("", "wb");
  OutputBuffer buffer(scratch.descriptor());
  std::ostream out(&buffer);
  const std::string long_line(5000, '*');
  EXPECT_TRUE(write_line(out, "6 * 7 = 42"));
  EXPECT_TRUE(write_line(out, long_line));
  EXPECT_TRUE(write_line(out));
  // The buffer is still alive here, so write_line itself must have passed the lines on.
  EXPECT_EQ(scratch.contents(), "6 * 7 = 42\n" + long_line + "\n\n");
}

TEST(OutputBuffer, AWriteErrorFailsTheLine) {
  ScratchFile read_only("", "rb");
  OutputBuffer buffer(read_only.descriptor());
  std::ostream out(&buffer);
  EXPECT_FALSE(write_line(out, "What is the first number?"));
  EXPECT_TRUE(out.bad());
}

}  // namespace
}  // namespace calc
