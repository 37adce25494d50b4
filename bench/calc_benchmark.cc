// Measures the built calculator on a long scripted session: throughput, CPU time, system
// calls, instructions and memory per operation, and the instructions it takes to start.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Choices for the four operations in every base the menu reads, and operands in every form.
constexpr std::array<std::string_view, 8> choices = {"1", "2", "3", "4", "0x1", "02", "+3", "0X4"};
constexpr std::array<std::string_view, 10> operands = {
    "6", "-2.5", "1e3", "0.001", "12345.678", "1.5E-3", "-7e+2", "42", "3.14159", "-0.25"};

std::string write_session(long operations) {
  char path[] = "/tmp/calc-benchmark-XXXXXX";
  const int file = mkstemp(path);
  if (file < 0) return {};
  close(file);
  std::ofstream session(path);
  for (long operation = 0; operation < operations; ++operation) {
    const auto at = static_cast<std::size_t>(operation);
    session << choices[at % choices.size()] << '\n'
            << operands[at % operands.size()] << '\n'
            << operands[(at * 7 + 3) % operands.size()] << '\n';
  }
  session << "0\n";
  return path;
}

struct Run {
  double seconds = 0;
  double user_seconds = 0;
  double system_seconds = 0;
  long peak_kilobytes = 0;
  int exit_status = -1;
};

// Runs `command` with standard input from `input` and standard output to /dev/null.
Run run(const std::vector<std::string>& command, const std::string& input) {
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(open(input.c_str(), O_RDONLY), STDIN_FILENO);
    dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    for (const std::string& argument : command)
      arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  Run result;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const auto seconds = [](timeval time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  result.user_seconds = seconds(usage.ru_utime);
  result.system_seconds = seconds(usage.ru_stime);
  result.peak_kilobytes = usage.ru_maxrss;
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool has_command(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// User-space instructions of a whole run, counted by callgrind: unlike time, the same on
// every run of the same binary and input, whatever else the machine is doing.
long count_instructions(const std::string& calculator, const std::string& input) {
  const std::string log = input + ".callgrind";
  run({"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", "--log-file=" + log,
       calculator},
      input);
  std::ifstream lines(log);
  long instructions = -1;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("Collected : ");
    if (at != std::string::npos) instructions = std::atol(line.c_str() + at + 12);
  }
  std::remove(log.c_str());
  return instructions;
}

// Counts the calculator's read and write calls with strace -c.
std::pair<long, long> count_calls(const std::string& calculator, const std::string& input) {
  const std::string summary = input + ".strace";
  run({"strace", "-c", "-e", "trace=read,write", "-o", summary, calculator}, input);
  std::ifstream table(summary);
  long reads = 0;
  long writes = 0;
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    if (words.size() < 5) continue;
    // % time, seconds, usecs/call, calls, [errors,] syscall
    const long calls = std::atol(words[3].c_str());
    if (words.back() == "read") reads = calls;
    if (words.back() == "write") writes = calls;
  }
  std::remove(summary.c_str());
  return {reads, writes};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: calc_benchmark CALCULATOR [OPERATIONS]\n";
    return 2;
  }
  const std::string calculator = argv[1];
  const long operations = argc > 2 ? std::atol(argv[2]) : 100'000;
  if (operations <= 0) {
    std::cerr << "calc_benchmark: OPERATIONS must be a positive number\n";
    return 2;
  }
  const std::string session = write_session(operations);
  if (session.empty()) {
    std::cerr << "calc_benchmark: cannot write the session\n";
    return 1;
  }

  // The fastest of a few runs: the others measure the machine's other work.
  Run best;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const Run attempt_run = run({calculator}, session);
    if (attempt_run.exit_status != 0) {
      std::cerr << "calc_benchmark: the calculator exited with " << attempt_run.exit_status << '\n';
      return 1;
    }
    if (attempt == 0 || attempt_run.seconds < best.seconds) best = attempt_run;
    best.peak_kilobytes = std::max(best.peak_kilobytes, attempt_run.peak_kilobytes);
  }

  const auto per_operation = [&](double total) { return total / static_cast<double>(operations); };
  std::printf("operations:                        %ld\n", operations);
  std::printf("operations per second:             %.0f\n",
              static_cast<double>(operations) / best.seconds);
  std::printf("CPU microseconds per operation:    %.3f (user %.3f, system %.3f)\n",
              per_operation((best.user_seconds + best.system_seconds) * 1e6),
              per_operation(best.user_seconds * 1e6), per_operation(best.system_seconds * 1e6));
  if (has_command("valgrind")) {
    // A session of just "0" is the start-up and the end; the rest is the operations'.
    const long counted_operations = std::min(operations, 20'000L);
    const std::string counted_session = write_session(counted_operations);
    const std::string no_session = write_session(0);
    const long whole = count_instructions(calculator, counted_session);
    const long startup = count_instructions(calculator, no_session);
    std::remove(counted_session.c_str());
    std::remove(no_session.c_str());
    std::printf("instructions per operation:        %.0f\n",
                static_cast<double>(whole - startup) / static_cast<double>(counted_operations));
    std::printf("instructions to start and end:     %ld\n", startup);
  } else {
    std::printf("instructions:                      not counted (no valgrind)\n");
  }
  if (has_command("strace")) {
    // strace slows each call down a hundredfold, so it watches a shorter session of the same mix.
    const long traced_operations = std::min(operations, 5'000L);
    const std::string traced_session = write_session(traced_operations);
    const auto [reads, writes] = count_calls(calculator, traced_session);
    std::remove(traced_session.c_str());
    const auto per_traced = [&](long calls) {
      return static_cast<double>(calls) / static_cast<double>(traced_operations);
    };
    std::printf("write calls per operation:         %.3f\n", per_traced(writes));
    std::printf("read calls per operation:          %.4f\n", per_traced(reads));
  } else {
    std::printf("write and read calls:              not counted (no strace)\n");
  }
  std::printf("peak resident memory:              %ld KiB\n", best.peak_kilobytes);
  std::remove(session.c_str());
  return 0;
}
