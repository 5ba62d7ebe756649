/*
 * Resolves the name to a regular file, writes the new text to a temporary sibling and renames that
 * over the target. A step that fails returns at once with an error text and ok still false. From
 * the moment the temporary file exists, the TempFile object closes and removes it on those early
 * returns, until a successful rename calls the removal off.
 */
#include "content/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace content {

namespace {
std::string Reason(const char* step, int error) {
    return std::string(step) + ": " + std::strerror(error);
}

/// Removes the temporary file unless it was renamed into place.
struct TempFile {
    std::string path;
    int fd = -1;
    bool keep = false;
    ~TempFile() {
        if (fd >= 0)
            ::close(fd);
        // An empty path means no temporary file was created, so there is nothing to remove.
        if (!keep && !path.empty())
            ::unlink(path.c_str());
    }
};
}  // namespace

ReplaceResult ReplaceFile(const std::filesystem::path& path, const std::string& text) {
    ReplaceResult result;
    // The file the name leads to, through any symbolic links.
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) {
        result.error = Reason("cannot find the file", errno);
        return result;
    }
    const std::filesystem::path target(resolved);
    struct stat before {};
    if (::stat(resolved, &before) != 0) {
        result.error = Reason("cannot examine the file", errno);
        return result;
    }
    if (!S_ISREG(before.st_mode)) {
        result.error = "not a regular file";
        return result;
    }
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        result.notes += "; written through the link to " + target.string();
    // The count includes this name, so 3 links are reported as 2 others. The rename points only
    // this name at the new file.
    if (before.st_nlink > 1) {
        result.notes += "; the file had " + std::to_string(before.st_nlink - 1) +
                        " other hard link(s), which keep the old text";
    }

    TempFile temp;
    // It has to be in the target's folder because a rename cannot cross file systems. mkstemp
    // overwrites the six X's in place, hence the writable data() below.
    temp.path = (target.parent_path() / ("." + target.filename().string() + ".normalize-XXXXXX")).string();
    temp.fd = ::mkstemp(temp.path.data());
    if (temp.fd < 0) {
        // errno is saved before other calls can change it. Clearing the path keeps the destructor
        // from unlinking a name this call never created.
        const int error = errno;
        temp.path.clear();
        result.error = Reason("cannot create a temporary file next to it", error);
        return result;
    }
    // Same permissions as the original; the owner too where the process may give it (as root).
    if (::fchmod(temp.fd, before.st_mode & 07777) != 0) {
        result.error = Reason("cannot set the permissions", errno);
        return result;
    }
    // EPERM is tolerated: an ordinary process may not give files away, and the new file then keeps
    // the owner it was created with.
    if (::fchown(temp.fd, before.st_uid, before.st_gid) != 0 && errno != EPERM) {
        result.error = Reason("cannot set the owner", errno);
        return result;
    }
    std::size_t done = 0;
    // One write may take only part of the text, so the loop goes on from the bytes already
    // accepted.
    while (done < text.size()) {
        const ssize_t n = ::write(temp.fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so it is reported as a full disk.
        if (n <= 0) {
            result.error = Reason("cannot write", n < 0 ? errno : ENOSPC);
            return result;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(temp.fd) != 0) {
        result.error = Reason("cannot flush to disk", errno);
        return result;
    }
    // The descriptor leaves temp before the close, so the destructor cannot close it again even
    // when this close fails.
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0) {
        result.error = Reason("cannot close", errno);
        return result;
    }
    if (::rename(temp.path.c_str(), resolved) != 0) {
        result.error = Reason("cannot replace the file", errno);
        return result;
    }
    temp.keep = true;
    // Make the rename itself durable; a folder that cannot be synced still holds the new file.
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    result.ok = true;
    return result;
}

}  // namespace content
