/*
 * Drives COM automation objects by member name. The name is resolved to a DISPID, then Invoke is
 * called with text arguments turned into BSTRs, and the answer is written into a Variant. An
 * exception raised by the object replaces the HRESULT with its own code and passes its description
 * into Outcome. Enumerate asks a collection for its _NewEnum member and turns the answer into an
 * IEnumVARIANT. AsObject, AsText and AsNumber read results, falling back to no object, "" or a
 * given default.
 */
#include "dispatch.h"

#include <vector>

#include "kit/text.h"

namespace service::detail {

namespace {

// Used for property reads and for the _NewEnum request.
constexpr WORD kGet = DISPATCH_PROPERTYGET | DISPATCH_METHOD;

std::string Narrow(BSTR text) {
  return text ? kit::Narrow(std::wstring_view(text, SysStringLen(text))) : std::string();
}

Outcome InvokeId(IDispatch* object, DISPID id, WORD flags,
                 std::initializer_list<std::wstring_view> args, Variant& result) {
  // IDispatch takes its arguments last first.
  std::vector<BSTR> owned;
  std::vector<VARIANTARG> list(args.size());
  size_t at = args.size();
  for (std::wstring_view arg : args) {
    // For example, args {a, b} give list[1] = a and list[0] = b, so index 0 holds the last
    // argument.
    VARIANTARG& v = list[--at];
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(arg.data(), static_cast<UINT>(arg.size()));
    // Kept apart so every BSTR is freed after Invoke, whatever it returns.
    owned.push_back(v.bstrVal);
  }
  // No named arguments are passed.
  DISPPARAMS params{list.data(), nullptr, static_cast<UINT>(list.size()), 0};
  EXCEPINFO exception{};
  UINT badArg = 0;
  Outcome outcome;
  outcome.hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.put(),
                              &exception, &badArg);
  for (BSTR b : owned) SysFreeString(b);
  if (outcome.hr == DISP_E_EXCEPTION) {
    // The deferred fill-in has to run before scode and the description are read; a zero scode
    // leaves DISP_E_EXCEPTION as the result.
    if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
    if (exception.scode) outcome.hr = exception.scode;
    outcome.description = Narrow(exception.bstrDescription);
  }
  // Freed on every path; these fields stay null unless the object filled them, and SysFreeString
  // does nothing with null.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return outcome;
}

Outcome InvokeName(IDispatch* object, std::wstring_view name, WORD flags,
                   std::initializer_list<std::wstring_view> args, Variant& result) {
  if (!object) return {E_POINTER, {}};
  std::wstring member(name);
  LPOLESTR names[] = {member.data()};
  DISPID id = DISPID_UNKNOWN;
  Outcome outcome;
  outcome.hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (!outcome.ok()) return outcome;
  return InvokeId(object, id, flags, args, result);
}

}  // namespace

Outcome GetProperty(IDispatch* object, std::wstring_view name, Variant& result) {
  return InvokeName(object, name, kGet, {}, result);
}

Outcome CallMethod(IDispatch* object, std::wstring_view name,
                   std::initializer_list<std::wstring_view> args, Variant& result) {
  return InvokeName(object, name, DISPATCH_METHOD, args, result);
}

Outcome Enumerate(IDispatch* collection, ComPtr<IEnumVARIANT>& result) {
  if (!collection) return {E_POINTER, {}};
  Variant value;
  Outcome outcome = InvokeId(collection, DISPID_NEWENUM, kGet, {}, value);
  if (!outcome.ok()) return outcome;
  const VARIANT& v = *value;
  // _NewEnum may come back as either an IUnknown or an IDispatch; anything else is reported as a
  // type mismatch.
  IUnknown* unknown = v.vt == VT_UNKNOWN ? v.punkVal : v.vt == VT_DISPATCH ? v.pdispVal : nullptr;
  outcome.hr = unknown ? unknown->QueryInterface(IID_IEnumVARIANT, result.put_void())
                       : DISP_E_TYPEMISMATCH;
  return outcome;
}

ComPtr<IDispatch> AsObject(const Variant& value) {
  ComPtr<IDispatch> object;
  const VARIANT& v = *value;
  if (v.vt == VT_DISPATCH && v.pdispVal) {
    v.pdispVal->QueryInterface(IID_IDispatch, object.put_void());
  } else if (v.vt == VT_UNKNOWN && v.punkVal) {
    v.punkVal->QueryInterface(IID_IDispatch, object.put_void());
  }
  return object;
}

std::string AsText(const Variant& value) {
  const VARIANT& v = *value;
  if (v.vt == VT_BSTR) return Narrow(v.bstrVal);
  Variant text;
  // Empty and null are turned away before any conversion, so both yield "".
  if (v.vt == VT_EMPTY || v.vt == VT_NULL ||
      FAILED(VariantChangeType(text.get(), const_cast<VARIANT*>(&v), 0, VT_BSTR))) {
    return {};
  }
  return Narrow((*text).bstrVal);
}

long AsNumber(const Variant& value, long otherwise) {
  const VARIANT& v = *value;
  Variant number;
  // The conversion is to a 32-bit integer. Text that is not a number, or a value out of range,
  // fails and yields `otherwise`.
  if (v.vt == VT_EMPTY || v.vt == VT_NULL ||
      FAILED(VariantChangeType(number.get(), const_cast<VARIANT*>(&v), 0, VT_I4))) {
    return otherwise;
  }
  return (*number).lVal;
}

}  // namespace service::detail
