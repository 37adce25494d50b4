// The sandbox on Linux: no new privileges, a Landlock domain with no rights, a seccomp filter.
#include <asm/ioctls.h>
#include <asm/termbits.h>
// struct winsize, whose size is part of TIOCGWINSZ on mips and powerpc: the kernel's own, as the
// requests are, whatever the C library declares.
#include <asm/termios.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "calc/sandbox/sandbox.h"

// The sandbox on Linux: no_new_privs, then Landlock forbidding every right it knows and granting
// none, then a seccomp filter that lets through only the calls the calculator makes once started.
// Each step is best effort: a kernel or an emulator without it leaves the program as it was.
namespace calc {
namespace {

// Landlock's interface, spelled out: the installed headers may know fewer versions than the
// kernel the program runs on.
struct LandlockRuleset {
  std::uint64_t handled_filesystem_rights;
  std::uint64_t handled_network_rights;
  std::uint64_t scopes;
};
constexpr unsigned landlock_version_query = 1U << 0;
// The newest version whose rights are known here; later ones add none so far.
constexpr int newest_landlock_version = 7;

// Every right of each version, so that none is granted: version 1 has thirteen filesystem
// rights, 2 adds moving files between folders, 3 truncating, 4 TCP bind and connect, 5 device
// ioctls, 6 the scopes of abstract UNIX sockets and signals.
LandlockRuleset landlock_rights(int version) {
  LandlockRuleset rights{(std::uint64_t{1} << 13) - 1, 0, 0};
  if (version >= 2) rights.handled_filesystem_rights |= std::uint64_t{1} << 13;
  if (version >= 3) rights.handled_filesystem_rights |= std::uint64_t{1} << 14;
  if (version >= 4) rights.handled_network_rights = 0x3;
  if (version >= 5) rights.handled_filesystem_rights |= std::uint64_t{1} << 15;
  if (version >= 6) rights.scopes = 0x3;
  return rights;
}

// Returns the version whose rights are now forbidden, or 0 with errno set.
int forbid_landlock_rights() {
  const long claimed = syscall(SYS_landlock_create_ruleset, nullptr, 0, landlock_version_query);
  if (claimed <= 0) return 0;
  // A kernel may claim a version without all of its rights: then the ones below are tried.
  for (int version = claimed < newest_landlock_version ? static_cast<int>(claimed)
                                                       : newest_landlock_version;
       version >= 1; --version) {
    const LandlockRuleset rights = landlock_rights(version);
    const long ruleset = syscall(SYS_landlock_create_ruleset, &rights, sizeof rights, 0);
    if (ruleset < 0 && errno == EINVAL) continue;
    if (ruleset < 0) return 0;
    const int descriptor = static_cast<int>(ruleset);
    const bool restricted = syscall(SYS_landlock_restrict_self, descriptor, 0) == 0;
    const int saved_errno = errno;
    close(descriptor);
    errno = saved_errno;
    return restricted ? version : 0;
  }
  errno = EINVAL;
  return 0;
}

// The architecture whose call numbers the filter names; a call made by another is unlisted.
#if defined(__x86_64__) && !defined(__ILP32__)
constexpr std::uint32_t filtered_architecture = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
constexpr std::uint32_t filtered_architecture = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
constexpr std::uint32_t filtered_architecture = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t filtered_architecture = 0;  // unknown: no filter is loaded
#endif

// The calls the calculator makes once started, at a terminal or through pipes, and those its C
// library may make on the way. The hottest come first.
constexpr std::array allowed_calls{
    SYS_read,
    SYS_write,
#ifdef SYS_pselect6
    SYS_pselect6,
#endif
#ifdef SYS_pselect6_time64
    SYS_pselect6_time64,
#endif
    SYS_rt_sigprocmask,
    SYS_rt_sigaction,
    SYS_rt_sigreturn,
#ifdef SYS_sigreturn
    SYS_sigreturn,  // i386's C library returns from a handler without SA_SIGINFO by this one
#endif
    SYS_getpid,
    SYS_gettid,
    SYS_tgkill,
    SYS_tkill,
#ifdef SYS_getpgrp
    SYS_getpgrp,
#endif
    SYS_getpgid,
    SYS_futex,
#ifdef SYS_futex_time64
    SYS_futex_time64,
#endif
    SYS_brk,
#ifdef SYS_mmap
    SYS_mmap,
#endif
#ifdef SYS_mmap2
    SYS_mmap2,
#endif
    SYS_munmap,
    SYS_mremap,
    SYS_madvise,
    SYS_writev,
#ifdef SYS_clock_gettime
    SYS_clock_gettime,  // not in 32-bit musl, which names clock_gettime32 and _64 only
#endif
#ifdef SYS_clock_gettime64
    SYS_clock_gettime64,
#endif
    SYS_getrandom,
    SYS_restart_syscall,
    SYS_exit_group,
    SYS_exit};

// Calls refused as a denied permission, as a program without the right would see it.
constexpr std::array refused_calls{
#ifdef SYS_open
    SYS_open,
#endif
#ifdef SYS_socketcall
    SYS_socketcall,
#endif
#ifdef SYS_socket
    SYS_socket,
#endif
    SYS_openat,
#ifdef SYS_openat2
    SYS_openat2,
#endif
    SYS_execve,     SYS_execveat};

// The terminal's mode and size, and its foreground group: the only ioctls let through, so that
// typing into the terminal (TIOCSTI) and everything else is refused. powerpc has no termios2.
constexpr auto allowed_terminal_requests = std::to_array<std::uint32_t>({
    TCGETS,
    TCSETS,
    TCSETSW,
    TCSETSF,
#ifdef TCGETS2
    TCGETS2,
    TCSETS2,
    TCSETSW2,
    TCSETSF2,
#endif
    TIOCGWINSZ,
    TIOCGPGRP,
});

constexpr std::uint32_t call_number_offset = offsetof(seccomp_data, nr);
constexpr std::uint32_t architecture_offset = offsetof(seccomp_data, arch);
// The kernel takes an ioctl's request as an unsigned int: only the low half of the argument is
// compared, so that the high half can neither let one through nor keep one out.
constexpr std::uint32_t request_offset =
    offsetof(seccomp_data, args) + sizeof(std::uint64_t) +
    (std::endian::native == std::endian::big ? sizeof(std::uint32_t) : 0);

// What the filter answers a listed call.
enum class Answer : std::uint8_t { allow, refuse, terminal_request };

struct ListedCall {
  std::uint32_t number;
  Answer answer;
};

// Every listed call, in the order of their numbers, for the filter's ordered comparisons.
constexpr auto listed_calls = [] {
  std::array<ListedCall, allowed_calls.size() + refused_calls.size() + 1> calls{};
  std::size_t at = 0;
  for (auto call : allowed_calls) calls[at++] = {static_cast<std::uint32_t>(call), Answer::allow};
  for (auto call : refused_calls) calls[at++] = {static_cast<std::uint32_t>(call), Answer::refuse};
  calls[at] = {SYS_ioctl, Answer::terminal_request};
  std::sort(calls.begin(), calls.end(),
            [](const ListedCall& a, const ListedCall& b) { return a.number < b.number; });
  return calls;
}();
static_assert(std::adjacent_find(listed_calls.begin(), listed_calls.end(),
                                 [](const ListedCall& a, const ListedCall& b) {
                                   return a.number == b.number;
                                 }) == listed_calls.end(),
              "a call listed twice");

// Up to this many calls are compared one by one; more are halved by a comparison first.
constexpr std::size_t compared_in_turn = 3;

// The instructions that find a call among listed_calls[first, end).
constexpr std::size_t search_length(std::size_t first, std::size_t end) {
  if (end - first <= compared_in_turn) return end - first;
  const std::size_t middle = first + (end - first) / 2;
  return 1 + search_length(first, middle) + search_length(middle, end);
}

constexpr std::size_t filter_length =
    3 + search_length(0, listed_calls.size()) + allowed_terminal_requests.size() + 5;

// The filter: the architecture, then the call number by ordered comparisons, which the kernel
// also runs for every call number as it loads the filter, to note the calls always allowed: a
// few comparisons each, rather than one for every call listed.
class CallFilter {
 public:
  constexpr explicit CallFilter(std::uint32_t unlisted_action) {
    load(architecture_offset);
    jump_if(BPF_JEQ, filtered_architecture, at_ + 1, unlisted_);
    // x32's calls, on x86-64, have a bit set that makes them equal to none listed here.
    load(call_number_offset);
    search(0, listed_calls.size());
    answer(unlisted_action);
    load(request_offset);
    for (auto request : allowed_terminal_requests) jump_if(BPF_JEQ, request, allow_, at_ + 1);
    answer(SECCOMP_RET_ERRNO | EPERM);
    answer(SECCOMP_RET_ALLOW);
    answer(SECCOMP_RET_ERRNO | EACCES);
  }

  std::array<sock_filter, filter_length> instructions{};

 private:
  // Where each answer is.
  static constexpr std::size_t unlisted_ = filter_length - allowed_terminal_requests.size() - 5;
  static constexpr std::size_t terminal_request_ = unlisted_ + 1;
  static constexpr std::size_t allow_ = filter_length - 2;
  static constexpr std::size_t refuse_ = filter_length - 1;

  constexpr void load(std::uint32_t offset) {
    instructions[at_++] = {BPF_LD | BPF_W | BPF_ABS, 0, 0, offset};
  }

  constexpr void jump_if(std::uint16_t comparison, std::uint32_t value, std::size_t when_true,
                         std::size_t otherwise) {
    instructions[at_] = {static_cast<std::uint16_t>(BPF_JMP | comparison | BPF_K),
                         static_cast<std::uint8_t>(when_true - at_ - 1),
                         static_cast<std::uint8_t>(otherwise - at_ - 1), value};
    ++at_;
  }

  constexpr void answer(std::uint32_t action) {
    instructions[at_++] = {BPF_RET | BPF_K, 0, 0, action};
  }

  constexpr std::size_t place_of(Answer answer) const {
    if (answer == Answer::allow) return allow_;
    if (answer == Answer::refuse) return refuse_;
    return terminal_request_;
  }

  // Finds the call among listed_calls[first, end): halved by a comparison with the middle one,
  // the lower half right after it, then compared one by one.
  constexpr void search(std::size_t first, std::size_t end) {
    if (end - first <= compared_in_turn) {
      for (std::size_t call = first; call < end; ++call) {
        const std::size_t otherwise = call + 1 < end ? at_ + 1 : unlisted_;
        jump_if(BPF_JEQ, listed_calls[call].number, place_of(listed_calls[call].answer), otherwise);
      }
      return;
    }
    const std::size_t middle = first + (end - first) / 2;
    const std::size_t comparison = at_++;
    search(first, middle);
    const std::size_t upper_half = at_;
    search(middle, end);
    instructions[comparison] = {BPF_JMP | BPF_JGE | BPF_K,
                                static_cast<std::uint8_t>(upper_half - comparison - 1), 0,
                                listed_calls[middle].number};
  }

  std::size_t at_ = 0;
};

constexpr CallFilter refusing_filter(SECCOMP_RET_ERRNO | ENOSYS);
constexpr CallFilter trapping_filter(SECCOMP_RET_TRAP);
// Every place of the filter is filled, its answers last, and every jump is within reach.
static_assert(filter_length < 256);
static_assert(refusing_filter.instructions[filter_length - 2].k == SECCOMP_RET_ALLOW &&
              refusing_filter.instructions[filter_length - 1].k == (SECCOMP_RET_ERRNO | EACCES));

// Returns 0 once the filter is loaded, else the errno (EINVAL under qemu-user, which has none).
int load_call_filter(UnlistedCall unlisted) {
  if (filtered_architecture == 0) return ENOSYS;
  auto filter = (unlisted == UnlistedCall::trap ? trapping_filter : refusing_filter).instructions;
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0) return errno;
  return 0;
}

}  // namespace

SandboxState enter_sandbox(UnlistedCall unlisted) {
  const int saved_errno = errno;
  SandboxState state;
  // Without it, neither Landlock nor seccomp is open to a program without privileges.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) state.no_new_privileges_error = errno;
  state.landlock_abi = forbid_landlock_rights();
  if (state.landlock_abi == 0) state.landlock_error = errno;
  state.call_filter_error = load_call_filter(unlisted);
  errno = saved_errno;
  return state;
}

}  // namespace calc
