// Error numbers of the burning control, as ERRORNUMBER reports them. An error stays until
// CLEARALL; a later error replaces an earlier one.
#pragma once

namespace mcdbx {

enum Error : long {
  kNoError = 0,
  kNoDevice = 1,        // no device with that number, or none configured
  kFileNotFound = 2,    // an inserted file is missing, or is a folder
  kFileTooLarge = 3,    // a file of 4 GiB or more: one ISO 9660 extent cannot hold it
  kBadDiscPath = 4,     // folder or name not valid on the disc (too deep, too long, bad letter)
  kDuplicateName = 5,   // a second file under the same name in the same disc folder
  kNotPrepared = 6,     // BUILDISOIMAGE or BURN without PREPARE after the last change
  kBusy = 7,            // an image or a burn is running
  kCannotCreate = 8,    // the image file (or the medium's file) cannot be created
  kReadFailed = 9,      // an inserted file vanished or changed size after PREPARE
  kWriteFailed = 10,    // writing the image failed (disk full, ...)
  kAborted = 11,        // ABORTOPERATION stopped the operation
  kNotWriter = 12,      // the selected device cannot write
  kNotReady = 13,       // no medium in the device, or its tray is open
  kNotWritable = 14,    // a pressed (ROM) medium
  kNoSpace = 15,        // the laid-out files do not fit on the medium
};

}  // namespace mcdbx
