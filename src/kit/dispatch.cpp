/*
 * Carries out late-bound IDispatch calls. The public calls resolve a member name with
 * GetIDsOfNames, then InvokeId packs the arguments in reverse into VARIANTs, invokes the member
 * and frees them. It also turns an exception's code and text into an Outcome. GetProperty and Call
 * ask with the property-get and method flags together, while CallMethod asks as a method only. The
 * As helpers read a returned VARIANT through VariantChangeType and treat empty and null as no
 * value, so the caller's default applies.
 */
#include "dispatch.h"

#include <vector>

#include "text.h"

namespace kit::com {

namespace {

constexpr WORD kGet = DISPATCH_PROPERTYGET | DISPATCH_METHOD;

std::string NarrowBstr(BSTR text) {
  // Uses the BSTR's stored length; a null BSTR gives an empty text.
  return text ? kit::Narrow(std::wstring_view(text, SysStringLen(text))) : std::string();
}

Outcome InvokeId(IDispatch* object, DISPID id, WORD flags, std::initializer_list<Arg> args,
                 Variant& result) {
  // IDispatch takes its arguments last first.
  std::vector<VARIANTARG> list(args.size());
  size_t at = args.size();
  for (const Arg& arg : args) {
    // Example: arguments a, b, c land as list[2]=a, list[1]=b, list[0]=c.
    VARIANTARG& v = list[--at];
    VariantInit(&v);
    arg.Fill(v);
  }
  // No named arguments are passed.
  DISPPARAMS params{list.data(), nullptr, static_cast<UINT>(list.size()), 0};
  EXCEPINFO exception{};
  UINT badArg = 0;
  Outcome outcome;
  outcome.hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.put(),
                              &exception, &badArg);
  // Each argument is cleared after the call, which frees the BSTR texts that Fill allocated.
  for (VARIANTARG& v : list) VariantClear(&v);
  if (outcome.hr == DISP_E_EXCEPTION) {
    // Some objects fill in the exception only on request, through the deferred callback.
    if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
    // The exception's own code replaces DISP_E_EXCEPTION when it gives one.
    if (exception.scode) outcome.hr = exception.scode;
    outcome.description = NarrowBstr(exception.bstrDescription);
  }
  // The exception's strings are freed whether or not they were set, since SysFreeString ignores
  // null.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return outcome;
}

Outcome InvokeName(IDispatch* object, std::wstring_view name, WORD flags,
                   std::initializer_list<Arg> args, Variant& result) {
  // A null object fails with E_POINTER before any call is made.
  if (!object) return {E_POINTER, {}};
  // Copied because GetIDsOfNames needs a zero-ended, writable string, which a string_view does not
  // guarantee.
  std::wstring member(name);
  LPOLESTR names[] = {member.data()};
  DISPID id = DISPID_UNKNOWN;
  Outcome outcome;
  outcome.hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  // A name the object does not know fails here, with no description.
  if (!outcome.ok()) return outcome;
  return InvokeId(object, id, flags, args, result);
}

}  // namespace

void Arg::Fill(VARIANT& v) const {
  v.vt = kind_;
  if (kind_ == VT_BSTR) {
    v.bstrVal = SysAllocStringLen(text_.data(), static_cast<UINT>(text_.size()));
  } else if (kind_ == VT_BOOL) {
    // Any non-zero number is true.
    v.boolVal = number_ ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    v.lVal = number_;
  }
}

Outcome GetProperty(IDispatch* object, std::wstring_view name, Variant& result) {
  return InvokeName(object, name, kGet, {}, result);
}

Outcome CallMethod(IDispatch* object, std::wstring_view name, std::initializer_list<Arg> args,
                   Variant& result) {
  return InvokeName(object, name, DISPATCH_METHOD, args, result);
}

Outcome Call(IDispatch* object, std::wstring_view name, std::initializer_list<Arg> args,
             Variant& result) {
  return InvokeName(object, name, kGet, args, result);
}

Outcome Enumerate(IDispatch* collection, ComPtr<IEnumVARIANT>& result) {
  if (!collection) return {E_POINTER, {}};
  Variant value;
  Outcome outcome = InvokeId(collection, DISPID_NEWENUM, kGet, {}, value);
  if (!outcome.ok()) return outcome;
  const VARIANT& v = *value;
  // The enumerator may arrive as either kind of interface pointer; anything else is a type
  // mismatch.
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

namespace {

// The value changed to `type`, or false when it holds none or cannot be changed.
bool ChangeTo(const Variant& value, VARTYPE type, Variant& changed) {
  const VARIANT& v = *value;
  // Empty and null are refused up front, since VariantChangeType can turn an empty value into 0 or
  // an empty text instead of reporting no value.
  return v.vt != VT_EMPTY && v.vt != VT_NULL &&
         SUCCEEDED(VariantChangeType(changed.get(), const_cast<VARIANT*>(&v), 0, type));
}

}  // namespace

std::string AsText(const Variant& value) {
  const VARIANT& v = *value;
  // A text is read directly, without a conversion.
  if (v.vt == VT_BSTR) return NarrowBstr(v.bstrVal);
  Variant text;
  return ChangeTo(value, VT_BSTR, text) ? NarrowBstr((*text).bstrVal) : std::string();
}

long AsNumber(const Variant& value, long otherwise) {
  Variant number;
  return ChangeTo(value, VT_I4, number) ? (*number).lVal : otherwise;
}

double AsDouble(const Variant& value, double otherwise) {
  Variant number;
  return ChangeTo(value, VT_R8, number) ? (*number).dblVal : otherwise;
}

bool AsBool(const Variant& value, bool otherwise) {
  Variant truth;
  return ChangeTo(value, VT_BOOL, truth) ? (*truth).boolVal != VARIANT_FALSE : otherwise;
}

}  // namespace kit::com
