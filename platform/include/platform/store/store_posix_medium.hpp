// The save-file store on POSIX files: the medium of the desktop and headless
// backends, and the store's default.
//
//   folder   created 0700 with its missing parents, whatever the umask, by a
//            writer when it opens; refused when another user owns it or may
//            write to it (a writer closes its own to others instead), and
//            when it is a link made by another user
//   files    created 0600; opened without following links and refused when
//            they are not regular files (a FIFO cannot stall the game), when
//            another user owns them or others may write to them
//   lock     a writer holds flock(LOCK_EX) on ".lock" in the folder for its
//            lifetime, with its process id inside for the refusal message;
//            the file is removed when the writer closes; anything else under
//            its name (a folder, a link, another user's file) is removed
//            first; a folder where it cannot be created (EACCES, EPERM,
//            EROFS) is StoreFolderUnwritable
//   refused  a data file a writer may not write is opened to be read only
//   data     $XDG_DATA_HOME or ~/.local/share (UserDataFolder)
#pragma once

#include "platform/store/store_medium.hpp"

namespace platform {

/// The one POSIX medium of the process.
[[nodiscard]] StoreMedium& PosixStoreMedium();

}  // namespace platform
