// Input no person would type, fed to the built calculator: it must end, as decided, in
// little memory and little time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "calculator_command.h"
#include "calculator_process.h"
#include "expected_text.h"

namespace {

using expected::dialogue;
using expected::first;
using expected::menu;
using expected::multiplication;
using expected::second;
using process::Finished;
using process::run_calculator;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer);
#else
constexpr bool sanitized = false;
#endif

constexpr long memory_limit_kilobytes = 16L * 1024;

// Under an emulator the process's memory is mostly the emulator's own, so there only the growth
// over a session that does nothing counts.
long baseline_kilobytes = 0;

// Measures the baseline before any test holds much memory, which a forked child would count
// as its own.
class Baseline : public testing::Environment {
 public:
  void SetUp() override {
    if (process::emulated) baseline_kilobytes = run_calculator("0\n").peak_kilobytes;
  }
};
const testing::Environment* const baseline = testing::AddGlobalTestEnvironment(new Baseline);

// Shadow memory makes a sanitized build's footprint meaningless, so only plain builds are held
// to the limit.
void expect_small_footprint(const Finished& finished) {
  if (finished.peak_kilobytes < 0) {
    GTEST_SKIP() << "the peak memory of an ended program is not known here (wine tells none); "
                    "only the checks on its output and exit status were made";
  }
  const long counted = finished.peak_kilobytes - baseline_kilobytes;
  if (!sanitized) {
    EXPECT_LT(counted, memory_limit_kilobytes);
  }
  std::cout << "peak resident memory: " << finished.peak_kilobytes << " KiB";
  if (process::emulated) std::cout << ", " << counted << " KiB over a session that does nothing";
  std::cout << "\n";
}

// A text given `times` times in a row.
struct Piece {
  std::string text;
  std::size_t times = 1;
};

// The pieces one after another, a block at a time.
process::InputBlocks input_of(std::vector<Piece> pieces) {
  return [pieces = std::move(pieces), piece = std::size_t{0},
          given = std::size_t{0}]() mutable -> std::string_view {
    while (piece < pieces.size() && (given == pieces[piece].times || pieces[piece].text.empty())) {
      ++piece;
      given = 0;
    }
    if (piece == pieces.size()) return {};
    ++given;
    return pieces[piece].text;
  };
}

// 200 MB of one character.
Piece huge_line_of(char character) {
  return {std::string(100'000, character), 2'000};
}

TEST(HugeLine, AtAnOperandPromptIsRefusedAndAskedForAgain) {
  const Finished finished = run_calculator(input_of({{"1\n"}, huge_line_of('7'), {"\n5\n6\n0\n"}}));
  EXPECT_EQ(finished.output,
            menu + dialogue("-ADDITION-", {first, first, second, "5 + 6 = 11"}) + menu);
  EXPECT_EQ(finished.exit_status, 0);
  expect_small_footprint(finished);
}

TEST(HugeLine, AtAnOperandPromptWithNoEndAbandonsTheCalculation) {
  const Finished finished = run_calculator(input_of({{"1\n"}, huge_line_of('7')}));
  EXPECT_EQ(finished.output, menu + dialogue("-ADDITION-", {first}));
  EXPECT_EQ(finished.exit_status, 1);
  expect_small_footprint(finished);
}

TEST(HugeLine, AtTheMenuEndsTheProgram) {
  const Finished finished = run_calculator(input_of({huge_line_of('9'), {"\n"}}));
  EXPECT_EQ(finished.output, menu);
  EXPECT_EQ(finished.exit_status, 0);
  expect_small_footprint(finished);
}

TEST(HugeLine, OfBlanksBeforeTheChoiceIsSkipped) {
  const Finished finished = run_calculator(input_of({huge_line_of(' '), {"3 6 7 0"}}));
  EXPECT_EQ(finished.output, menu + multiplication + menu);
  EXPECT_EQ(finished.exit_status, 0);
  expect_small_footprint(finished);
}

// 50 MB drawn from `alphabet`, the same every run, a block at a time.
process::InputBlocks random_text(std::string_view alphabet) {
  return [alphabet, draw = std::mt19937(1215), blocks = 0,
          block = std::string(50'000, '\0')]() mutable -> std::string_view {
    if (blocks++ == 1000) return {};
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (char& character : block) character = alphabet[pick(draw)];
    return block;
  };
}

TEST(RandomInput, EndsWithinBoundsWhateverTheBytes) {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  // Number-like text keeps the dialogue going far longer than arbitrary bytes do.
  for (std::string_view alphabet : {std::string_view(bytes), std::string_view("1234 \n")}) {
    const Finished finished = run_calculator(random_text(alphabet));
    EXPECT_TRUE(finished.exit_status == 0 || finished.exit_status == 1) << finished.exit_status;
    EXPECT_TRUE(finished.output.starts_with(menu));
    expect_small_footprint(finished);
  }
}

TEST(RandomInput, EveryRefusedLineIsAskedForAgain) {
  // Bytes that can neither make a number nor be skipped as white space.
  std::string junk;
  for (int byte = 0; byte < 256; ++byte) {
    if (std::isdigit(byte) == 0 && std::isspace(byte) == 0) junk += static_cast<char>(byte);
  }
  std::size_t lines = 0;
  process::InputBlocks random_lines = [&, draw = std::mt19937(1216), blocks = 0,
                                       block = std::string("1\n")]() mutable -> std::string_view {
    if (blocks++ == 100) return {};
    if (blocks == 1) return block;
    block.resize(50'000);
    std::uniform_int_distribution<std::size_t> pick(0, junk.size() + 20);
    char previous = '\n';
    for (char& character : block) {
      // No empty lines: they would be skipped as white space, with no new prompt.
      const std::size_t drawn = pick(draw);
      character = drawn < junk.size() || previous == '\n' ? junk[drawn % junk.size()] : '\n';
      previous = character;
    }
    block.end()[-2] = junk.front();
    block.back() = '\n';
    lines += static_cast<std::size_t>(std::count(block.begin(), block.end(), '\n'));
    return block;
  };
  const Finished finished = run_calculator(random_lines);

  std::string expected_output = menu + dialogue("-ADDITION-", {});
  for (std::size_t prompt = 0; prompt <= lines; ++prompt)
    expected_output += std::string(first) + "\n";
  // Compared by hand: a diff of megabytes of text would take the test down.
  const auto [mismatch, _] = std::mismatch(finished.output.begin(), finished.output.end(),
                                           expected_output.begin(), expected_output.end());
  const auto offset = static_cast<std::size_t>(mismatch - finished.output.begin());
  EXPECT_EQ(finished.output.size(), expected_output.size());
  EXPECT_EQ(offset, finished.output.size())
      << finished.output.substr(offset > 200 ? offset - 200 : 0, 400);
  EXPECT_EQ(finished.exit_status, 1);
  expect_small_footprint(finished);
}

TEST(AwkwardInput, IsReadAsAPersonMeantIt) {
  const struct {
    std::string input;
    std::string output;
  } cases[] = {
      {std::string("3\n\0\n6\0\n7\n0\n", 11),
       menu + dialogue("-MULTIPLICATION-", {first, first, second, second, "6 * 7 = 42"}) + menu},
      {"3\r\n6\r\n7\r\n0\r\n", menu + multiplication + menu},
      {"3\r6\r7\r0\r", menu + multiplication + menu},
      // Only a person at a Windows console ends the input with Ctrl-Z; in a pipe it is junk.
      {"3\n6\x1a\n7\n0\n",
       menu + dialogue("-MULTIPLICATION-", {first, second, second, "6 * 7 = 42"}) + menu},
      {"3\n6\n7\n0", menu + multiplication + menu},
      {"3\n6\n7", menu + multiplication + menu},
  };
  for (const auto& session : cases) {
    const Finished finished = run_calculator(session.input);
    EXPECT_EQ(finished.output, session.output);
    EXPECT_EQ(finished.exit_status, 0);
  }
}

TEST(AwkwardInput, ClosedAtAnyPointEndsAsDecided) {
  const std::string session = "3\n6\n7\n0\n";
  const std::string whole_output = menu + multiplication + menu;
  for (std::size_t length = 0; length <= session.size(); ++length) {
    const std::string_view typed = std::string_view(session).substr(0, length);
    const Finished finished = run_calculator(typed);
    // Only input that ends after the choice and before the second operand leaves a
    // calculation undone.
    const bool undone =
        typed.find('3') != std::string_view::npos && typed.find('7') == std::string_view::npos;
    EXPECT_EQ(finished.exit_status, undone ? 1 : 0) << '"' << typed << '"';
    EXPECT_TRUE(whole_output.starts_with(finished.output)) << '"' << typed << '"';
  }
}

}  // namespace
