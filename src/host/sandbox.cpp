#include "host/sandbox.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/stat.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace dolmaro::host {

namespace hp = host_protocol;

namespace {

// The private /tmp: the only place a bot may write.
constexpr const char* kScratch = "/tmp";
constexpr const char* kScratchOptions = "size=64m,mode=0700";

bool WriteFile(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

// Inside the new user namespace the host keeps its own user and group.
bool MapOwnIds(uid_t uid, gid_t gid) {
    return WriteFile("/proc/self/setgroups", "deny") &&
           WriteFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
           WriteFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

bool MountScratch() {
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", kScratch, "tmpfs", MS_NOSUID | MS_NODEV, kScratchOptions) == 0 &&
           chdir(kScratch) == 0 && setenv("TMPDIR", kScratch, 1) == 0;
}

// --- Landlock -------------------------------------------------------------
// The system headers may be older than the kernel: rights of later ABI
// versions are spelled out here.

constexpr std::uint64_t kFsRead = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr std::uint64_t kFsExecute = LANDLOCK_ACCESS_FS_EXECUTE;
constexpr std::uint64_t kFsAbi1 = (std::uint64_t{1} << 13) - 1;  // EXECUTE .. MAKE_SYM
constexpr std::uint64_t kFsRefer = std::uint64_t{1} << 13;       // ABI 2
constexpr std::uint64_t kFsTruncate = std::uint64_t{1} << 14;    // ABI 3
constexpr std::uint64_t kNetBindTcp = 1, kNetConnectTcp = 2;     // ABI 4
constexpr std::uint64_t kScopeAbstractUnix = 1, kScopeSignal = 2;  // ABI 6

struct RulesetAttributes {
    std::uint64_t handledAccessFs;
    std::uint64_t handledAccessNet;
    std::uint64_t scoped;
};

struct PathBeneath {
    std::uint64_t allowedAccess;
    std::int32_t parentFd;
} __attribute__((packed));

long LandlockAbi() { return syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION); }

void AllowBeneath(int ruleset, const char* path, std::uint64_t access, std::uint64_t handled) {
    const int fd = open(path, O_PATH | O_CLOEXEC);
    if (fd < 0) return;  // not on this system
    // A file takes only the rights that apply to files.
    struct stat status {};
    if (fstat(fd, &status) == 0 && !S_ISDIR(status.st_mode))
        access &= LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE | kFsTruncate;
    const PathBeneath rule{access & handled, fd};
    syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    close(fd);
}

// Read and execute where the loader and the C library look, read in the
// library's folder, everything in the scratch folder, nothing else; no TCP
// (kernels with ABI 4); no signals to processes outside (ABI 6).
bool ApplyLandlock(const std::string& libraryFolder, bool haveScratch) {
    const long abi = LandlockAbi();
    if (abi < 1) return false;
    RulesetAttributes attributes{kFsAbi1, 0, 0};
    std::size_t size = sizeof(std::uint64_t);
    if (abi >= 2) attributes.handledAccessFs |= kFsRefer;
    if (abi >= 3) attributes.handledAccessFs |= kFsTruncate;
    if (abi >= 4) attributes.handledAccessNet = kNetBindTcp | kNetConnectTcp, size = 2 * sizeof(std::uint64_t);
    if (abi >= 6) attributes.scoped = kScopeAbstractUnix | kScopeSignal, size = sizeof attributes;
    const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, size, 0));
    if (ruleset < 0) return false;
    const std::uint64_t handled = attributes.handledAccessFs;
    for (const char* system : {"/usr", "/lib", "/lib64", "/lib32", "/etc", "/opt", "/sys"})
        AllowBeneath(ruleset, system, kFsRead | kFsExecute, handled);
    // Of /proc only this process (its library is /proc/self/fd/4) and the
    // machine's description; of /dev the harmless devices.
    for (const char* file : {"/proc/self", "/proc/cpuinfo", "/proc/meminfo", "/proc/sys", "/dev/zero",
                             "/dev/random", "/dev/urandom"})
        AllowBeneath(ruleset, file, kFsRead, handled);
    AllowBeneath(ruleset, "/dev/null", kFsRead | LANDLOCK_ACCESS_FS_WRITE_FILE, handled);
    AllowBeneath(ruleset, libraryFolder.c_str(), kFsRead, handled);
    if (haveScratch) AllowBeneath(ruleset, kScratch, handled, handled);
    const bool applied = syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    close(ruleset);
    return applied;
}

// --- seccomp --------------------------------------------------------------

// System calls a bot has no use for: new processes and programs, sockets
// other than the channel, looking into or signalling other processes,
// namespaces and mounts, raising limits, and kernel facilities that work
// around the filter (io_uring) or the rest of the sandbox.
constexpr const char* kDenied[] = {
    "fork", "vfork", "execve", "execveat",
    "socket", "socketpair", "connect", "bind", "listen", "accept", "accept4",
    "ptrace", "process_vm_readv", "process_vm_writev", "pidfd_open", "pidfd_getfd", "pidfd_send_signal", "tkill",
    "unshare", "setns", "mount", "umount2", "pivot_root", "chroot", "move_mount", "open_tree", "fsopen",
    "fsmount", "fsconfig", "fspick", "mount_setattr",
    "setrlimit", "bpf", "perf_event_open", "userfaultfd", "keyctl", "add_key", "request_key",
    "io_uring_setup", "io_uring_enter", "io_uring_register",
    "kexec_load", "kexec_file_load", "init_module", "finit_module", "delete_module", "reboot",
    "swapon", "swapoff", "acct", "quotactl",
};

bool ApplySeccomp() {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (filter == nullptr) return false;
    const std::uint32_t deny = SCMP_ACT_ERRNO(EPERM);
    const auto self = static_cast<scmp_datum_t>(getpid());
    bool built = true;
    for (const char* name : kDenied) {
        const int number = seccomp_syscall_resolve_name(name);
        if (number != __NR_SCMP_ERROR) built &= seccomp_rule_add(filter, deny, number, 0) == 0;
    }
    // Threads only; clone3 "does not exist", so the C library falls back to
    // clone, whose flags the filter can see.
    built &= seccomp_rule_add(filter, deny, SCMP_SYS(clone), 1, SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0)) == 0;
    built &= seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    // Signals only to itself; limits may be read, not set.
    for (const int number : {SCMP_SYS(kill), SCMP_SYS(tgkill), SCMP_SYS(rt_sigqueueinfo), SCMP_SYS(rt_tgsigqueueinfo)})
        built &= seccomp_rule_add(filter, deny, number, 1, SCMP_A0(SCMP_CMP_NE, self)) == 0;
    built &= seccomp_rule_add(filter, deny, SCMP_SYS(prlimit64), 1, SCMP_A2(SCMP_CMP_NE, 0)) == 0;
    built = built && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return built;
}

// --- resource limits ------------------------------------------------------

bool Limit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    return setrlimit(resource, &limit) == 0;
}

bool ApplyLimits(const hp::Hello& settings) {
    bool applied = Limit(RLIMIT_CORE, 0) && Limit(RLIMIT_NOFILE, settings.openFiles);
    if (settings.cpuSeconds > 0) applied &= Limit(RLIMIT_CPU, settings.cpuSeconds);
    if (settings.addressSpaceBytes > 0) applied &= Limit(RLIMIT_AS, static_cast<rlim_t>(settings.addressSpaceBytes));
    return applied;
}

}  // namespace

bool EnterNamespaces() {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET) == 0) return MapOwnIds(uid, gid) && MountScratch();
    // Without user namespaces a privileged host can still have the others.
    return unshare(CLONE_NEWNS | CLONE_NEWNET) == 0 && MountScratch();
}

std::uint8_t LockDown(const hp::Hello& settings, const std::string& libraryFolder, bool haveScratch) {
    std::uint8_t missing = 0;
    // Both the rules and the filter need it; it also keeps set-user-ID
    // programs from granting anything.
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    if (!ApplyLandlock(libraryFolder, haveScratch)) missing |= hp::kLayerLandlock;
    if (!ApplyLimits(settings)) missing |= hp::kLayerLimits;
    if (!ApplySeccomp()) missing |= hp::kLayerSeccomp;
    return missing;
}

}  // namespace dolmaro::host
