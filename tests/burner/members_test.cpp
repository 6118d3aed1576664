// The members by name: how callers may spell and call them, the devices of a settings file
// (and none without one), selection, media, speeds and the tray.
#include <gtest/gtest.h>

#include "burner_client.h"

using namespace burner;

namespace {

// The devices are Device0 to Device2. Device4 follows a missing Device3 and is not counted, so
// DEVICECOUNT is 3. Writer is given as 1, no and yes, one value carries a trailing comment after a
// semicolon, and Medium is given both by name and by number.
const std::wstring kThreeDevices =
    L"[Device0]\n"
    L"Name=SIM DVD-RW Šibenik\n"
    L"Writer=1 ; a value may end in a comment\n"
    L"MaxWriteSpeed=7056\n"
    L"MaxReadSpeed=8310\n"
    L"WriteSpeed=22160\n"
    L"Medium=DVDR\n"
    L"Tray=closed\n"
    L"[Device1]\n"
    L"Name=SIM CD-ROM\n"
    L"Writer=no\n"
    L"MaxReadSpeed=7056\n"
    L"Medium=1\n"
    L"[Device2]\n"
    L"Name=SIM DVD+RW open\n"
    L"Writer=yes\n"
    L"MaxWriteSpeed=11080\n"
    L"Medium=DVDPLUSRW\n"
    L"Tray=open\n"
    L"[Device4]\n"
    L"Name=after a gap: not a device\n";

}  // namespace

TEST(Members, NamesMatchWithoutCaseAndCallsAreCheckedLikeAutomationCalls) {
  NoSettingsFile none;
  Burner b = Burner::Create();
  VARIANT r;
  VariantInit(&r);
  // All three spellings must resolve to the same member and return a number.
  for (const wchar_t* name : {L"DEVICECOUNT", L"devicecount", L"DeviceCount"}) {
    EXPECT_EQ(b.Call(name, {}, &r), S_OK) << name;
    EXPECT_EQ(r.vt, VT_I4);
  }
  // A value member answers as a method and as a property alike.
  EXPECT_EQ(b.Call(L"STATE", {}, &r, DISPATCH_METHOD), S_OK);
  EXPECT_EQ(b.Call(L"STATE", {}, &r, DISPATCH_PROPERTYGET), S_OK);

  struct Case {
    const wchar_t* name;
    std::vector<Arg> args;
    HRESULT expected;
  } cases[] = {
      {L"NOSUCHMEMBER", {}, DISP_E_UNKNOWNNAME},
      {L"DEVICENAME", {}, DISP_E_BADPARAMCOUNT},
      {L"INSERTFILE", {std::wstring(L"\\")}, DISP_E_BADPARAMCOUNT},
      {L"STATE", {1L}, DISP_E_BADPARAMCOUNT},
      {L"DEVICENAME", {std::wstring(L"not a number")}, DISP_E_TYPEMISMATCH},
  };
  // An unknown name fails in GetIDsOfNames, before Invoke. DEVICENAME needs one argument,
  // INSERTFILE two and STATE none. Text that is not a number gives a type mismatch.
  for (const Case& c : cases) EXPECT_EQ(b.Call(c.name, c.args, &r), c.expected) << c.name;

  // Text numbers convert, as automation converts them.
  EXPECT_EQ(b.Call(L"SELECTDEVICE", {std::wstring(L"0")}, &r), S_OK);
  VariantClear(&r);
}

TEST(Members, WithoutSettingsFileThereAreNoDevicesAndDeviceCallsFailSoftly) {
  NoSettingsFile none;
  Burner b = Burner::Create();
  EXPECT_EQ(b.Number(L"DEVICECOUNT"), 0);
  EXPECT_EQ(b.Number(L"STATE"), 0);
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 0);
  EXPECT_FALSE(b.Flag(L"TESTUNITREADY"));
  EXPECT_EQ(b.Number(L"DISCIS"), 0);
  EXPECT_FALSE(b.Flag(L"DEVICEISBURNER"));
  EXPECT_EQ(b.Number(L"DEVICEMAXWRITESPEED"), 0);
  EXPECT_EQ(b.Text(L"DEVICENAME", {0L}), L"");
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 1);
  // CLEARALL resets ERRORNUMBER to 0 (see the other test), so the 1 read afterwards comes from the
  // failed calls that follow it.
  b.Do(L"CLEARALL");
  EXPECT_FALSE(b.Flag(L"SELECTDEVICE", {0L}));
  EXPECT_FALSE(b.Flag(L"EJECTMEDIUM"));
  EXPECT_FALSE(b.Flag(L"BURN"));
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 1);
}

TEST(Members, DevicesOfTheSettingsFileWithTheirMediaAndSpeeds) {
  SettingsFile ini(TempFolder(), kThreeDevices);
  Burner b = Burner::Create();
  ASSERT_EQ(b.Number(L"DEVICECOUNT"), 3);

  struct Case {
    long device;
    const wchar_t* name;
    bool writer, ready;
    long medium, maxWrite, maxRead, write;
  } cases[] = {
      {0, L"SIM DVD-RW Šibenik", true, true, 5, 7056, 8310, 22160},
      {1, L"SIM CD-ROM", false, true, 1, 0, 7056, 0},
      // Tray open: no medium seen, not ready, no write speed.
      {2, L"SIM DVD+RW open", true, false, 0, 11080, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    EXPECT_EQ(b.Text(L"DEVICENAME", {c.device}), c.name);
    EXPECT_TRUE(b.Flag(L"SELECTDEVICE", {c.device}));
    EXPECT_EQ(b.Flag(L"DEVICEISBURNER"), c.writer);
    EXPECT_EQ(b.Flag(L"TESTUNITREADY"), c.ready);
    EXPECT_EQ(b.Number(L"DISCIS"), c.medium);
    EXPECT_EQ(b.Number(L"DEVICEMAXWRITESPEED"), c.maxWrite);
    EXPECT_EQ(b.Number(L"DEVICEMAXREADSPEED"), c.maxRead);
    EXPECT_EQ(b.Number(L"WRITESPEED"), c.write);
  }
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 0);

  // A bad number keeps the selection and tells why.
  EXPECT_FALSE(b.Flag(L"SELECTDEVICE", {3L}));
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 1);
  EXPECT_EQ(b.Number(L"DEVICEMAXWRITESPEED"), 11080);
  // A negative index gives empty text rather than an automation error.
  EXPECT_EQ(b.Text(L"DEVICENAME", {-1L}), L"");
  b.Do(L"CLEARALL");
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 0);

  // A lower speed asked for is the write speed; 0 asks for the highest again.
  b.Do(L"SELECTDEVICE", {0L});
  // 5540 is below Device0's WriteSpeed of 22160 and becomes the write speed. Passing 0 restores
  // 22160.
  b.Do(L"SETDEVICESPEED", {0L, 5540L});
  EXPECT_EQ(b.Number(L"WRITESPEED"), 5540);
  b.Do(L"SETDEVICESPEED", {0L, 0L});
  EXPECT_EQ(b.Number(L"WRITESPEED"), 22160);
}

TEST(Members, EveryMediumNameAndCodeReadsAsItsCode) {
  const wchar_t* names[16] = {L"-",      L"CDROM",     L"CDR",      L"CDRW",       L"DVDROM",
                              L"DVDR",   L"DVDRAM",    L"DVDRW",    L"DVDRWRO",    L"DVDRWSR",
                              L"DVDPLUSRW", L"DVDPLUSR", L"DVDPLUSRDL", L"DDCDROM", L"DDCDR",
                              L"DDCDRW"};
  std::wstring text;
  for (int code = 0; code < 16; ++code) {
    // Each code is written twice: by name at Device 2*code and by number at 2*code+1. So device d
    // expects d/2; device 6 (CDRW) and device 7 (Medium=3) both read 3.
    text += L"[Device" + std::to_wstring(2 * code) + L"]\nMedium=" + names[code] + L"\n";
    text += L"[Device" + std::to_wstring(2 * code + 1) + L"]\nMedium=" + std::to_wstring(code) + L"\n";
  }
  // Device32 (16) and Device33 (BLURAY) are outside the known codes, so 34 devices are expected in
  // all.
  text += L"[Device32]\nMedium=16\n[Device33]\nMedium=BLURAY\n";
  SettingsFile ini(TempFolder(), text);
  Burner b = Burner::Create();
  ASSERT_EQ(b.Number(L"DEVICECOUNT"), 34);
  for (long device = 0; device < 34; ++device) {
    b.Do(L"SELECTDEVICE", {device});
    long expected = device < 32 ? device / 2 : 0;  // codes outside 0..15 mean no medium
    EXPECT_EQ(b.Number(L"DISCIS"), expected) << device;
    // A device counts as ready exactly when it has a medium code other than 0.
    EXPECT_EQ(b.Flag(L"TESTUNITREADY"), expected != 0) << device;
  }
}

TEST(Members, TrayOpensAndClosesAndEveryInstanceSeesIt) {
  SettingsFile ini(TempFolder(), kThreeDevices);
  Burner first = Burner::Create();
  first.Do(L"SELECTDEVICE", {0L});
  ASSERT_TRUE(first.Flag(L"TESTUNITREADY"));

  EXPECT_TRUE(first.Flag(L"EJECTMEDIUM"));
  EXPECT_FALSE(first.Flag(L"TESTUNITREADY"));
  EXPECT_EQ(first.Number(L"DISCIS"), 0);
  // Ejecting writes Tray=open back into the settings file.
  EXPECT_EQ(ini.Read(L"Device0", L"Tray"), L"open");
  EXPECT_TRUE(first.Flag(L"EJECTMEDIUM")) << "opening an open tray succeeds";

  // The new instance reads the open tray from the file. When it closes the tray, first sees the
  // change, so tray state is not kept from the moment an instance was created.
  Burner second = Burner::Create();  // as the program loads a new instance
  EXPECT_FALSE(second.Flag(L"TESTUNITREADY"));
  EXPECT_TRUE(second.Flag(L"LOADMEDIUM"));
  EXPECT_EQ(ini.Read(L"Device0", L"Tray"), L"closed");
  EXPECT_TRUE(first.Flag(L"TESTUNITREADY"));
  EXPECT_EQ(first.Number(L"DISCIS"), 5);
  // The other devices keep their trays; the name with its Croatian letter survives the write.
  EXPECT_EQ(ini.Read(L"Device2", L"Tray"), L"open");
  // The rewritten file still holds the Š of the name, so Device0's name reads back unchanged.
  EXPECT_EQ(second.Text(L"DEVICENAME", {0L}), L"SIM DVD-RW Šibenik");
}

TEST(Members, MembersNamedInTheSettingsFileRaiseAnAutomationError) {
  // Fail lists member names separated by commas, matched without regard to case.
  SettingsFile ini(TempFolder(), kThreeDevices + L"[Control]\nFail=devicecount, DEVICENAME\n");
  Burner b = Burner::Create();
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(b.Call(L"DEVICECOUNT", {}, &r), DISP_E_EXCEPTION);
  EXPECT_EQ(b.Call(L"DEVICENAME", {0L}, &r), DISP_E_EXCEPTION);
  // Members not on the Fail list keep answering normally. DISCIS reads Device0's DVDR code 5.
  EXPECT_EQ(b.Call(L"DISCIS", {}, &r), S_OK);
  EXPECT_EQ(r.lVal, 5);
}
