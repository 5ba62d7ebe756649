#pragma once
// A save file of a test's own in the temporary folder. It is removed, with SQLite's -wal and -shm files
// beside it, when the test takes it and again when the test ends, also when an assertion stops the test
// early. Declare it before the world whose store writes it, so that the store is closed first.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace support {

class ScratchSave {
public:
    /// parkloop-<name>-<pid>.sqlite3 in the temporary folder.
    explicit ScratchSave(const std::string& name)
        : _path(std::filesystem::temp_directory_path() /
                ("parkloop-" + name + "-" + std::to_string(::getpid()) + ".sqlite3")) {
        Remove();
    }
    ~ScratchSave() { Remove(); }
    ScratchSave(const ScratchSave&) = delete;
    ScratchSave& operator=(const ScratchSave&) = delete;

    const std::filesystem::path& Path() const { return _path; }

private:
    void Remove() const {
        std::error_code ignored;  // absent is fine
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(_path.string() + suffix, ignored);
    }

    std::filesystem::path _path;
};

}  // namespace support
