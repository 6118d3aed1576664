// Invoke by member number: the flags a caller may use (a member is both a method and a
// readable property, as late-bound callers mix the two), argument count and conversion,
// and the result as a VARIANT.
#include "members.h"

#include <cwctype>
#include <string>

namespace mcdbx {
namespace {

using K = Value::Kind;

// The table position is the member number minus one, so DEVICECOUNT is number 1. The entries are
// used for the name, argument count, argument kinds and whether the member can be set.
constexpr MemberInfo kMembers[] = {
    {L"DEVICECOUNT", 0, {}, false, false},
    {L"DEVICENAME", 1, {K::kNumber}, false, false},
    {L"SELECTDEVICE", 1, {K::kNumber}, false, false},
    {L"MCDBVERSION", 0, {}, false, false},
    {L"DEVICEISBURNER", 0, {}, false, false},
    {L"DEVICEMAXWRITESPEED", 0, {}, false, false},
    {L"DEVICEMAXREADSPEED", 0, {}, false, false},
    {L"WRITESPEED", 0, {}, true, false},
    {L"TESTUNITREADY", 0, {}, false, false},
    {L"DISCIS", 0, {}, false, false},
    {L"STATE", 0, {}, false, true},
    {L"ERRORNUMBER", 0, {}, false, true},
    {L"CLEARALL", 0, {}, false, false},
    {L"INSERTFILE", 2, {K::kText, K::kText}, false, false},
    {L"SETDEVICESPEED", 2, {K::kNumber, K::kNumber}, false, false},
    {L"PREPARE", 0, {}, false, false},
    {L"BUILDISOIMAGE", 1, {K::kText}, false, false},
    {L"BURN", 0, {}, false, false},
    {L"IMAGESIZE", 0, {}, false, true},
    {L"BLOCKSWRITTEN", 0, {}, false, true},
    {L"ABORTOPERATION", 0, {}, false, true},
    {L"EJECTMEDIUM", 0, {}, false, false},
    {L"LOADMEDIUM", 0, {}, false, false},
};
// Keeps the table and kMemberEnd in step: numbers 1 to kMemberEnd − 1 each have an entry.
static_assert(sizeof kMembers / sizeof kMembers[0] == kMemberEnd - 1);

// Converts one argument; false when it cannot be had as that kind.
bool Convert(const VARIANT& in, K kind, Value& out) {
  // VariantCopyInd follows VT_BYREF, so arguments passed by reference convert too. Both
  // temporaries are cleared on every path, which frees the converted BSTR once it has been copied.
  VARIANT plain, converted;
  VariantInit(&plain);
  VariantInit(&converted);
  bool ok = SUCCEEDED(VariantCopyInd(&plain, const_cast<VARIANT*>(&in))) &&
            SUCCEEDED(VariantChangeType(&converted, &plain, 0, kind == K::kText ? VT_BSTR : VT_I4));
  if (ok && kind == K::kText)
    out = Value::Text(converted.bstrVal ? std::wstring(converted.bstrVal, SysStringLen(converted.bstrVal))
                                        : std::wstring());
  else if (ok)
    out = Value::Number(converted.lVal);
  VariantClear(&plain);
  VariantClear(&converted);
  return ok;
}

void ToVariant(const Value& value, VARIANT* result) {
  // With no result pointer the value is dropped; kNone leaves the result as VT_EMPTY.
  if (!result) return;
  VariantInit(result);
  switch (value.kind) {
    case K::kNumber:
      result->vt = VT_I4;
      result->lVal = value.number;
      break;
    case K::kFlag:
      result->vt = VT_BOOL;
      result->boolVal = value.number ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case K::kText:
      result->vt = VT_BSTR;
      result->bstrVal = SysAllocStringLen(value.text.data(), static_cast<UINT>(value.text.size()));
      break;
    case K::kNone:
      break;
  }
}

HRESULT Raise(const MemberInfo& member, EXCEPINFO* exception) {
  if (exception) {
    *exception = EXCEPINFO{};
    exception->scode = E_FAIL;
    exception->bstrSource = SysAllocString(L"MCDBX.MCDBCtl");
    exception->bstrDescription = SysAllocString(
        (std::wstring(member.name) + L" failed (simulated by the settings file)").c_str());
  }
  return DISP_E_EXCEPTION;
}

}  // namespace

const MemberInfo* FindMember(DISPID id) {
  // Numbers outside 1 to kMemberEnd − 1, including 0 and DISPID_UNKNOWN, give null.
  return id >= 1 && id < kMemberEnd ? &kMembers[id - 1] : nullptr;
}

DISPID MemberNumber(const wchar_t* name) {
  if (!name) return DISPID_UNKNOWN;
  for (DISPID id = 1; id < kMemberEnd; ++id)
    if (CompareStringOrdinal(name, -1, kMembers[id - 1].name, -1, TRUE) == CSTR_EQUAL) return id;
  return DISPID_UNKNOWN;
}

HRESULT InvokeMember(Control& control, DISPID id, WORD flags, DISPPARAMS* params,
                     VARIANT* result, EXCEPINFO* exception, UINT* argError) {
  const MemberInfo* member = FindMember(id);
  if (!member) return DISP_E_MEMBERNOTFOUND;
  if (!params) return E_INVALIDARG;
  // A property put carries its one value as a named DISPID_PROPERTYPUT argument, which is what is
  // checked below.
  const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  if (put) {
    if (!member->settable) return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_PARAMNOTOPTIONAL;
    Value value;
    if (!Convert(params->rgvarg[0], K::kNumber, value)) {
      if (argError) *argError = 0;
      return DISP_E_TYPEMISMATCH;
    }
    if (MemberFails(control, id)) return Raise(*member, exception);
    control.Put(id, value);
    return S_OK;
  }
  // Both DISPATCH_METHOD and DISPATCH_PROPERTYGET are accepted, so every member can be called or
  // read.
  if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
  if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  if (params->cArgs != static_cast<UINT>(member->argc)) return DISP_E_BADPARAMCOUNT;
  Value args[2];
  for (int i = 0; i < member->argc; ++i) {
    // rgvarg holds the arguments last first.
    UINT at = static_cast<UINT>(member->argc - 1 - i);
    if (!Convert(params->rgvarg[at], member->args[i], args[i])) {
      if (argError) *argError = at;
      return DISP_E_TYPEMISMATCH;
    }
  }
  // Refresh runs before the failure check and the call.
  Refresh(control, id);
  if (MemberFails(control, id)) return Raise(*member, exception);
  ToVariant(control.Call(id, args), result);
  return S_OK;
}

}  // namespace mcdbx
