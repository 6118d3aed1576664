// The list of the control's members: their names (matched without regard to case), their
// numbers (DISPIDs) and the kinds of their arguments.
#pragma once
#include <windows.h>
#include <oaidl.h>

#include "control.h"

namespace mcdbx {

enum Member : DISPID {
  kDeviceCount = 1,
  kDeviceName,
  kSelectDevice,
  kVersion,
  kDeviceIsBurner,
  kDeviceMaxWriteSpeed,
  kDeviceMaxReadSpeed,
  kWriteSpeed,
  kTestUnitReady,
  kDiscIs,
  kState,
  kErrorNumber,
  kClearAll,
  kInsertFile,
  kSetDeviceSpeed,
  kPrepare,
  kBuildIsoImage,
  kBurn,
  kImageSize,
  kBlocksWritten,
  kAbortOperation,
  kEjectMedium,
  kLoadMedium,
  kMemberEnd
};

struct MemberInfo {
  const wchar_t* name;
  int argc;
  Value::Kind args[2];
  bool settable;  // WRITESPEED takes a value as a property as well
  bool polled;    // read in a polling loop: answered without re-reading the settings file
};

// The member's entry, or null.
const MemberInfo* FindMember(DISPID id);
// The member's number, or DISPID_UNKNOWN.
DISPID MemberNumber(const wchar_t* name);

// IDispatch::Invoke of `control`, with the arguments checked and converted.
HRESULT InvokeMember(Control& control, DISPID id, WORD flags, DISPPARAMS* params,
                     VARIANT* result, EXCEPINFO* exception, UINT* argError);

}  // namespace mcdbx
