// Late-bound calls by member name through IDispatch, the way WMI's scripting objects are
// driven, and reading their answers as the program's text and numbers.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "com.h"

namespace service::detail {

// How a call ended: its HRESULT and, when the object raised an exception, its text.
struct Outcome {
  HRESULT hr = S_OK;
  std::string description;  // Windows-1250
  bool ok() const { return SUCCEEDED(hr); }
};

// Reads a property. WMI objects under Wine answer their properties only when asked with
// DISPATCH_PROPERTYGET and DISPATCH_METHOD together; Windows accepts that as well.
Outcome GetProperty(IDispatch* object, std::wstring_view name, Variant& result);
// Calls a method with text arguments, in their written order.
Outcome CallMethod(IDispatch* object, std::wstring_view name,
                   std::initializer_list<std::wstring_view> args, Variant& result);
// The collection's enumerator (its _NewEnum member).
Outcome Enumerate(IDispatch* collection, ComPtr<IEnumVARIANT>& result);

// The object a VARIANT holds, or none.
ComPtr<IDispatch> AsObject(const Variant& value);
// Text of a VARIANT in Windows-1250; "" for empty, null or what cannot be shown as text.
std::string AsText(const Variant& value);
// Number of a VARIANT; `otherwise` when it holds none.
long AsNumber(const Variant& value, long otherwise);

}  // namespace service::detail
