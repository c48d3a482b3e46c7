#pragma once
// The system calls as the file services need them: interrupted calls
// retried, short reads and writes completed, a lock over the whole file.
#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/host/file_access.h"
#include "platform/host/posix/system_calls.h"

namespace platform {

// OpenAt (one name in a held directory, never through a link), retried.
int OpenAtRetrying(SystemCalls& calls, int directory_fd, const std::string& name, int flags, mode_t mode);
// `name` in the held directory opened as asked (never through a link; with
// `no_wait`, a FIFO or device opens at once instead of waiting), retried;
// a created file gets the permissions 0666 less the umask, as any program's.
int OpenInDirectory(SystemCalls& calls, int directory_fd, const std::string& name, host::Access access,
                    host::Creation creation, bool no_wait = false);
// Bytes read: `size`, or fewer only at the end of the file; -1 with errno.
ssize_t ReadCompletely(SystemCalls& calls, int fd, void* buffer, std::size_t size, off_t offset);
// 0, or -1 with errno.
int WriteCompletely(SystemCalls& calls, int fd, const void* bytes, std::size_t size, off_t offset);
int SyncRetrying(SystemCalls& calls, int fd);
// Closes the descriptor of a call that failed, so that errno still tells why.
void CloseKeepingErrno(SystemCalls& calls, int fd);
// The held directory's entries flushed to disk, so that a rename in it lasts.
int SyncDirectory(SystemCalls& calls, int directory_fd);

// The open file takes the owner, group and permissions of `old`, the file it
// is to replace, so that the game's nodes can go on using it. The owner is
// taken where the system allows (root may give a file away, others only to a
// group of their own); 0, or -1 with errno where the permissions cannot be set.
// What the calls answered as done is read back: 1 where the file came out
// otherwise (the owner or group a call gave, or the permission bits).
int TakeOverOwnerAndMode(SystemCalls& calls, int fd, const struct stat& old);

// A new file takes the owner and group of `directory`, the one it is made
// in, where the system allows, and the mode 0660 with the directory's own
// read and write bits for others, umask or not; 0, or -1 with errno where
// the mode cannot be set.
int TakeOverDirectoryOwner(SystemCalls& calls, int fd, const struct stat& directory);

// A non-blocking open-file-description lock over the whole file (F_RDLCK for
// a shared one, F_WRLCK for an exclusive one); 0, or -1 with errno.
int LockWholeFile(SystemCalls& calls, int fd, host::LockKind kind);
// The errno of a lock that another open file holds.
bool IsLockConflict(int error_number);
// Whether an open file of another program (or of this one) holds a lock on
// `name`: a write lock is tested for where the file opens for writing, else a
// read lock (a descriptor for reading can test for writers only). Never
// waits: a FIFO put under the name opens at once. True where the open is
// refused with EBUSY (an SMB share's sharing violation); false where the
// file cannot be opened otherwise (what cannot be opened cannot be tested).
bool IsHeldByAnotherProgram(SystemCalls& calls, int directory_fd, const std::string& name);

}  // namespace platform
