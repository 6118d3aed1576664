// Late-bound calls by member name through IDispatch (WMI's scripting objects, the hosted
// burning control) and reading their answers as the program's text and numbers.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "com.h"

namespace kit::com {

// How a call ended: its HRESULT and, when the object raised an exception, its text.
struct Outcome {
  HRESULT hr = S_OK;
  std::string description;  // Windows-1250
  bool ok() const { return SUCCEEDED(hr); }
};

// One argument of a call: a text (UTF-16, as COM takes it), a whole number or a truth value.
class Arg {
 public:
  Arg(std::wstring_view text) : kind_(VT_BSTR), text_(text) {}
  Arg(const wchar_t* text) : kind_(VT_BSTR), text_(text) {}
  Arg(const std::wstring& text) : kind_(VT_BSTR), text_(text) {}
  Arg(int number) : kind_(VT_I4), number_(number) {}
  Arg(long number) : kind_(VT_I4), number_(number) {}
  Arg(bool value) : kind_(VT_BOOL), number_(value ? 1 : 0) {}
  // Fills an initialised VARIANT; a text is allocated here and freed by VariantClear.
  void Fill(VARIANT& v) const;

 private:
  VARTYPE kind_;
  std::wstring text_;
  long number_ = 0;
};

// Reads a property. WMI objects under Wine answer their properties only when asked with
// DISPATCH_PROPERTYGET and DISPATCH_METHOD together; Windows accepts that as well.
Outcome GetProperty(IDispatch* object, std::wstring_view name, Variant& result);
// Calls a method with arguments in their written order.
Outcome CallMethod(IDispatch* object, std::wstring_view name, std::initializer_list<Arg> args,
                   Variant& result);
// A member that may be a method or a property with arguments: asked as both, as a script
// host does when it cannot tell them apart.
Outcome Call(IDispatch* object, std::wstring_view name, std::initializer_list<Arg> args,
             Variant& result);
// The collection's enumerator (its _NewEnum member).
Outcome Enumerate(IDispatch* collection, ComPtr<IEnumVARIANT>& result);

// The object a VARIANT holds, or none.
ComPtr<IDispatch> AsObject(const Variant& value);
// Text of a VARIANT in Windows-1250; "" for empty, null or what cannot be shown as text.
std::string AsText(const Variant& value);
// Number of a VARIANT; `otherwise` when it holds none.
long AsNumber(const Variant& value, long otherwise);
// Floating number of a VARIANT; `otherwise` when it holds none.
double AsDouble(const Variant& value, double otherwise);
// Truth of a VARIANT (a non-zero number, VARIANT_TRUE); `otherwise` when it holds none.
bool AsBool(const Variant& value, bool otherwise);

}  // namespace kit::com
