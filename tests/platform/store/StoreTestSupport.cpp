/*
 * Gives store tests a disposable folder, a raw SQLite view of a save and a disk that can fail on
 * demand. A test takes a path from TempFolder or ScratchDisk, lets ExecOn or WriteFile forge a
 * file there, and checks the outcome through SaveReader or ReadFile. ScratchDisk settles in its
 * constructor whether it is a mounted tmpfs or a plain folder, and its later calls branch on that
 * one flag. Its destructor undoes filling, file mounts and the disk mount in that order before
 * deleting the folder.
 */
#include "StoreTestSupport.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform::testing {

namespace fs = std::filesystem;

// Test name, process id and a per-process counter keep folders apart when tests run in parallel or
// one test makes several. A first folder for "Works/0" in process 41 ends in "Works_0-41-0".
TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised test names carry a '/'.
    std::string name = "parkloop-store-" + std::string(test ? test->name() : "test") + "-" +
                       std::to_string(getpid()) + "-" + std::to_string(counter++);
    std::replace(name.begin(), name.end(), '/', '_');
    _path = fs::path(::testing::TempDir()) / name;
    // Process ids are reused, so a folder left by an earlier run could have the same name and leak
    // old files into this test.
    fs::remove_all(_path);
    fs::create_directories(_path);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor, which
    // would end the process.
    fs::remove_all(_path, ec);
}

SaveReader::SaveReader(const fs::path& file) {
    if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it still has to be
        // closed. The null set afterwards is what Ok() tests. A missing file ends up here, because
        // the read-only flag does not create one.
        sqlite3_close(_db);
        _db = nullptr;
    }
}

SaveReader::~SaveReader() {
    sqlite3_close(_db);
}

std::string SaveReader::TypeOf(const std::string& key) {
    sqlite3_stmt* statement = nullptr;
    std::string type;
    // A stored NULL gives the text "null", so it stays distinct from the empty string of a missing
    // key.
    if (sqlite3_prepare_v2(_db, "SELECT typeof(value) FROM prefs WHERE key = ?1", -1, &statement, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
    }
    sqlite3_finalize(statement);
    return type;
}

std::optional<long long> SaveReader::Int(const std::string& key) {
    // The stored type is checked first because sqlite3_column_int64 converts silently: a real 2.7
    // would read as 2 and the text "12" as 12.
    if (TypeOf(key) != "integer") {
        return std::nullopt;
    }
    sqlite3_stmt* statement = nullptr;
    std::optional<long long> value;
    sqlite3_prepare_v2(_db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
}

std::optional<double> SaveReader::Real(const std::string& key) {
    // An integer 3 would convert to 3.0, so a value saved with the wrong type reads as nothing
    // here instead of passing.
    if (TypeOf(key) != "real") {
        return std::nullopt;
    }
    sqlite3_stmt* statement = nullptr;
    std::optional<double> value;
    sqlite3_prepare_v2(_db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_double(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
}

std::pair<std::optional<long long>, std::optional<long long>> SaveReader::IntPair(const std::string& a,
                                                                                  const std::string& b) {
    sqlite3_stmt* statement = nullptr;
    std::pair<std::optional<long long>, std::optional<long long>> values;
    // Each scalar subquery gives NULL when its key is missing, so the outer SELECT still returns
    // one row and either half can be absent alone. Two calls to Int could straddle another
    // connection's commit; this cannot. Types are not checked, so a real is truncated.
    if (sqlite3_prepare_v2(
            _db, "SELECT (SELECT value FROM prefs WHERE key = ?1), (SELECT value FROM prefs WHERE key = ?2)",
            -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, a.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, b.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            if (sqlite3_column_type(statement, 0) != SQLITE_NULL) {
                values.first = sqlite3_column_int64(statement, 0);
            }
            if (sqlite3_column_type(statement, 1) != SQLITE_NULL) {
                values.second = sqlite3_column_int64(statement, 1);
            }
        }
    }
    sqlite3_finalize(statement);
    return values;
}

long long SaveReader::Pragma(const std::string& name) {
    sqlite3_stmt* statement = nullptr;
    long long value = -1;
    const std::string sql = "PRAGMA " + name;
    if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
}

std::vector<long long> SaveReader::FirstRow(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    std::vector<long long> row;
    if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        // Conversion follows SQLite's rules, so a NULL column reads as 0 and cannot be told from a
        // stored 0. SQL that fails to prepare gives an empty row, the same as no match.
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            row.push_back(sqlite3_column_int64(statement, column));
        }
    }
    sqlite3_finalize(statement);
    return row;
}

void ExecOn(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT_EQ returns from this helper only, and the calling test carries on. It also
    // requires the void return type.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in: " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Copies the bytes unchanged, line endings included. A file that cannot be opened gives an
    // empty string, just like an empty file.
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is asked before the clock is read, so even a zero limit tries it once, and a
    // condition that turns true late still counts.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

namespace {

constexpr const char* kFiller = "filler";

// A mount namespace of this process's own, so the test's mounts go when the process does, however it ends.
// Only possible while the process has one thread (ctest runs each test in a process of its own).
void PrivateMounts() {
    static bool done = false;
    if (!done && unshare(CLONE_NEWNS) == 0) {
        // Mount propagation is often shared by default; without this recursive switch to private,
        // mounts made here would also appear in the parent namespace.
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    }
    // Set even when unshare failed, so there is one attempt per process. The mounts then land in
    // the inherited namespace and only ~ScratchDisk removes them.
    done = true;
}

}  // namespace

ScratchDisk::ScratchDisk(std::size_t bytes) {
    static std::atomic<int> counter{0};
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "parkloop-disk-" + std::string(test ? test->name() : "test") + "-" +
                       std::to_string(getpid()) + "-" + std::to_string(counter++);
    std::replace(name.begin(), name.end(), '/', '_');
    _path = fs::path(::testing::TempDir()) / name;
    fs::remove_all(_path);
    fs::create_directories(_path);
    // Root ignores permission bits, so the chmod fallback would prove nothing for it; root needs a
    // real mount or the disk is reported unusable.
    if (geteuid() == 0) {
        PrivateMounts();
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (mount("tmpfs", _path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
            _mounted = true;
        } else {
            _unusable = std::string("running as root, but cannot mount a tmpfs (") + std::strerror(errno) +
                        "), and permissions do not stop root";
        }
    }
}

ScratchDisk::~ScratchDisk() {
    // Comes first so that the file size limit of an unmounted disk is lifted again for the rest of
    // the process.
    Unfill();
    for (const fs::path& file : _boundFiles) {
        // Files bound inside the disk are mounts of their own and go before it. MNT_DETACH lets
        // the unmount succeed while a test still holds a file open.
        umount2(file.c_str(), MNT_DETACH);
    }
    if (_mounted) {
        umount2(_path.c_str(), MNT_DETACH);
    } else {
        // Restores write permission on the folder, without which a user other than root could not
        // delete its entries.
        chmod(_path.c_str(), 0755);
    }
    std::error_code ec;
    fs::remove_all(_path, ec);
}

void ScratchDisk::Fill() {
    if (!_mounted) {
        // Every write past the first byte of a file fails, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit drops. The hard limit stays, so Unfill can raise the soft one back
        // to it without privileges.
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &limit);
        _filled = true;
        return;
    }
    FILE* out = std::fopen((_path / kFiller).c_str(), "wb");
    if (!out) {
        return;
    }
    // Unbuffered, so a short count from fwrite reports the disk itself and no data is left waiting
    // for fclose. The default 512 KiB takes at most 128 of the blocks below.
    std::setvbuf(out, nullptr, _IONBF, 0);
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), out) == block.size()) {
    }
    // The last pages: smaller writes until not even one byte fits.
    while (std::fwrite("f", 1, 1, out) == 1) {
    }
    std::fclose(out);
    _filled = true;
}

void ScratchDisk::Unfill() {
    if (!_filled) {
        return;
    }
    _filled = false;
    if (!_mounted) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_FSIZE, &limit);
        return;
    }
    std::error_code ec;
    fs::remove(_path / kFiller, ec);
}

bool ScratchDisk::SetReadOnly(bool readOnly) {
    if (_mounted) {
        // A remount replaces the old flags, so nosuid and nodev have to be repeated or they would
        // be dropped.
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return mount(nullptr, _path.c_str(), nullptr, flags, nullptr) == 0;
    }
    // On a folder this stops creating, renaming and deleting entries; files already inside keep
    // their own permissions.
    return chmod(_path.c_str(), readOnly ? 0555 : 0755) == 0;
}

bool ScratchDisk::SetFileReadOnly(const fs::path& file) {
    if (_mounted) {
        if (mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return false;
        }
        // Recorded before the second mount call, so the destructor detaches the bind even if
        // making it read-only fails. Two calls are needed because the kernel ignores the read-only
        // flag while creating a bind.
        _boundFiles.push_back(file);
        return mount(nullptr, file.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    return chmod(file.c_str(), 0444) == 0;
}

bool ScratchDisk::SetFileWritable(const fs::path& file) {
    if (_mounted) {
        const auto bound = std::find(_boundFiles.begin(), _boundFiles.end(), file);
        // The path must equal the one given to SetFileReadOnly. Without MNT_DETACH a file in use
        // refuses to unmount, and its entry then stays for the destructor.
        if (bound == _boundFiles.end() || umount2(file.c_str(), 0) != 0) {
            return false;
        }
        _boundFiles.erase(bound);
        return true;
    }
    return chmod(file.c_str(), 0644) == 0;
}

std::vector<std::string> ScratchDisk::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(_path)) {
        if (entry.path().filename() != kFiller) {
            names.push_back(entry.path().filename().string());
        }
    }
    // Directory iteration has no defined order, so sorting lets tests compare against a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

int RunWithoutRoot(const std::function<int()>& body) {
    if (geteuid() != 0) {
        return body();
    }
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        // Groups go before the user: after setuid the process no longer has the right to change
        // them. A failure reaches the caller as the result 100.
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
            _exit(100);
        }
        // _exit skips the exit handlers and stdio buffers inherited from the parent. Expectations
        // that fail in the child are not recorded in the parent, so `body` must report through its
        // result, of which only the low 8 bits survive.
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace platform::testing
