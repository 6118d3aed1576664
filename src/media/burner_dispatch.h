// The burning control's members called by name through its dispatch interface. Internal
// to src/media.
#pragma once
#include <initializer_list>
#include <string>

#include "kit/dispatch.h"
#include "media/media.h"

namespace media {

// Forwards each Burner member to the control's IDispatch by member name. Every member except the
// device count and names reports a rejection through TakeRejected.
class DispatchBurner : public Burner {
 public:
  explicit DispatchBurner(kit::com::ComPtr<IDispatch> control);

  std::string TakeRejected() override;

  bool DEVICECOUNT(long& count) override;
  bool DEVICENAME(long device, std::string& name) override;
  void SELECTDEVICE(long device) override;
  std::string MCDBVERSION() override;
  bool DEVICEISBURNER() override;
  double DEVICEMAXWRITESPEED() override;
  double DEVICEMAXREADSPEED() override;
  double WRITESPEED() override;
  bool TESTUNITREADY() override;
  long DISCIS() override;
  long STATE() override;
  long ERRORNUMBER() override;
  void CLEARALL() override;
  void INSERTFILE(const std::string& folder, const std::string& path) override;
  void SETDEVICESPEED(long read, long write) override;
  void PREPARE() override;
  void BUILDISOIMAGE(const std::string& path) override;
  void BURN() override;
  double IMAGESIZE() override;
  double BLOCKSWRITTEN() override;
  void ABORTOPERATION() override;
  bool EJECTMEDIUM() override;
  bool LOADMEDIUM() override;

 private:
  // Number, Real, Truth and Do wrap Ask with logging on and fall back to 0, false or nothing when
  // the call is rejected.
  bool Ask(const wchar_t* member, std::initializer_list<kit::com::Arg> args,
           kit::com::Variant& result, bool logFailure);
  long Number(const wchar_t* member, std::initializer_list<kit::com::Arg> args);
  double Real(const wchar_t* member);
  bool Truth(const wchar_t* member);
  void Do(const wchar_t* member, std::initializer_list<kit::com::Arg> args);

  // Owned reference to the control; it keeps the control instance alive as long as this burner
  // exists.
  kit::com::ComPtr<IDispatch> control_;
  // The first member rejected since the last TakeRejected; empty when there was none.
  std::string rejected_;
};

}  // namespace media
