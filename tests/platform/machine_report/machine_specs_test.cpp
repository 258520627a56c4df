/*
 * Tests the XML "specs" report built by CollectMachineReport, the diagnostic file written by
 * WriteDiagReport, and the parsers that read the kernel's text files. Each fixture gets a
 * temporary user folder. WriteDiag places a dxdiag.xml in that folder, and the collected report
 * picks it up. The report always opens with the graphics elements, and elements copied from the
 * diagnostic file follow them. ParseReport flattens the root's children into name and text pairs,
 * which the tests compare against the name lists below.
 */
#include "platform/machine_report/machine_specs.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/shell/shell.h"
#include "platform/machine_report/machine_facts.h"
#include "tests/platform/machine_report/temp_user_folder.h"

namespace TL50 {
namespace {

// The graphics element names, in report order; they always come first.
const std::vector<std::string> kGraphicsNames = {
    "MaxTextureSize", "PixelShaderMask", "VertexShaderMask", "MaxSimultaneousTextures",
    "MaxPrimitiveCount", "StretchRectFilterCaps", "TextureAddressCaps", "PrimitiveMiscCaps",
    "RasterCaps", "DevCaps", "FVFCaps"};
// The system group's names in report order, which follow the graphics names once a diagnostic file
// exists.
const std::vector<std::string> kSystemNames = {"MachineName", "OperatingSystem", "Language",
                                               "PageFile", "Processor", "Memory",
                                               "DirectXVersion"};
// The display group's names, which follow the system group.
const std::vector<std::string> kDisplayNames = {
    "CardName", "Manufacturer", "ChipType", "DACType", "DeviceKey", "DisplayMemory",
    "CurrentMode", "MonitorMaxRes", "DriverVersion", "DriverDate", "DriverSize", "DDIVersion",
    "DeviceIdentifier", "VendorID", "DeviceID", "RevisionID"};

// One child of the report's root: its tag and its text, which is empty when the element has none.
struct TReportElement {
  std::string name;
  std::string text;
};

// The report's elements in order; fails the test when it is not a "specs"
// document.
std::vector<TReportElement> ParseReport(const TString& report) {
  std::vector<TReportElement> elements;
  TiXmlDocument document;
  document.Parse(report.CStr());
  const TiXmlElement* root = document.RootElement();
  // Uses EXPECT rather than ASSERT so a wrong or missing root still returns; a null root gives an
  // empty list.
  EXPECT_TRUE(root && root->ValueStr() == "specs") << report.CStr();
  for (const TiXmlElement* e = root ? root->FirstChildElement() : nullptr; e;
       e = e->NextSiblingElement()) {
    // GetText is null for an element with no text, and that is stored as an empty string.
    elements.push_back({e->ValueStr(), e->GetText() ? e->GetText() : ""});
  }
  return elements;
}

// Returns the tag names from index from onward; a from past the end gives an empty list.
std::vector<std::string> Names(const std::vector<TReportElement>& elements, size_t from = 0) {
  std::vector<std::string> names;
  for (size_t i = from; i < elements.size(); ++i) names.push_back(elements[i].name);
  return names;
}

// Concatenates the lists in argument order.
std::vector<std::string> Join(std::vector<std::vector<std::string>> lists) {
  std::vector<std::string> all;
  for (auto& list : lists) all.insert(all.end(), list.begin(), list.end());
  return all;
}

class MachineSpecsTest : public ::testing::Test {
 protected:
  // The temporary stream is closed at the end of the statement, so the whole file is on disk
  // before any collection reads it.
  void WriteDiag(const std::string& xml) { std::ofstream(folder + "/dxdiag.xml") << xml; }

  TTempUserFolder user;
  // Members are built in declaration order, so user exists before this reference is bound to its
  // path.
  const std::string& folder = user.Path();
};

// Without a dxdiag.xml, the report holds the 11 graphics names and nothing more.
TEST_F(MachineSpecsTest, WithoutDiagnosticReportOnlyTheGraphicsElements) {
  // No graphics context in this test: the elements are there, empty.
  const auto elements = ParseReport(CollectMachineReport());
  EXPECT_EQ(Names(elements), kGraphicsNames);
  for (const auto& element : elements) EXPECT_EQ(element.text, "") << element.name;
}

TEST_F(MachineSpecsTest, CopiesDiagnosticElementsGroupByGroup) {
  WriteDiag(
      "<DxDiag>"
      "<SystemInformation><MachineName>box</MachineName><Memory></Memory>"
      "<Processor>cpu &amp; co</Processor><Unknown>x</Unknown></SystemInformation>"
      "<DisplayDevices><DisplayDevice><VendorID>0x10de</VendorID></DisplayDevice>"
      "<DisplayDevice><VendorID>second</VendorID></DisplayDevice></DisplayDevices>"
      "<SoundDevices><SoundDevice><Description>lost</Description></SoundDevice></SoundDevices>"
      "</DxDiag>");
  const auto elements = ParseReport(CollectMachineReport());
  // Four copied elements: MachineName, Processor, Memory and the first VendorID. The Unknown
  // element, the second display device and the sound group add nothing.
  ASSERT_EQ(elements.size(), kGraphicsNames.size() + 4);
  // Keeps only the elements after the graphics group.
  const std::vector<TReportElement> copied(elements.begin() + kGraphicsNames.size(), elements.end());
  // Report order, not file order; an empty element reads "none"; only the
  // first display device; the sound group without its "DirectSound" parent
  // is skipped.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"MachineName", "box"}, {"Processor", "cpu & co"}, {"Memory", "none"}, {"VendorID", "0x10de"}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(copied[i].name, expected[i].first);
    EXPECT_EQ(copied[i].text, expected[i].second);
  }
}

TEST_F(MachineSpecsTest, OtherRootOrBrokenFileGivesNoDiagnosticElements) {
  // A wrong root element and a truncated document both leave only the graphics elements.
  for (const char* xml : {"<Report><SystemInformation><Memory>1</Memory></SystemInformation></Report>",
                          "<DxDiag><SystemInformation>"}) {
    WriteDiag(xml);
    EXPECT_EQ(Names(ParseReport(CollectMachineReport())), kGraphicsNames) << xml;
  }
}

TEST_F(MachineSpecsTest, WrittenReportCarriesEveryElementName) {
  // After a real diagnostic file is written, the system and display groups follow. The sound group
  // follows only when QuerySoundFacts finds a card.
  ASSERT_TRUE(WriteDiagReport(folder.c_str()));
  const auto elements = ParseReport(CollectMachineReport());
  std::vector<std::string> expected = Join({kGraphicsNames, kSystemNames, kDisplayNames});
  if (QuerySoundFacts().present) {
    expected = Join({expected, {"Description", "HardwareID", "DriverDate", "DriverSize",
                                "DriverProvider", "PrimaryBuffers"}});
  }
  ASSERT_EQ(Names(elements), expected);
  // This machine's own facts made it through.
  EXPECT_NE(elements[kGraphicsNames.size()].text, "none");  // MachineName
  // A folder whose parent does not exist makes the write fail.
  EXPECT_FALSE(WriteDiagReport((folder + "/missing/deeper").c_str()));
}

TEST_F(MachineSpecsTest, GraphicsElementsComeFromTheShellsContext) {
  TShell& shell = TShell::GetInstance();
  if (!shell.Init() || !shell.CreateWindow("specs")) {
    // Shuts down before skipping, so a partly started shell does not stay up for later tests.
    shell.Shutdown(0);
    GTEST_SKIP() << "no display";
  }
  TDeviceSettings settings;
  settings.backBufferWidth = 64;
  settings.backBufferHeight = 64;
  ASSERT_TRUE(shell.CreateDeviceFromSettings(settings));
  const auto elements = ParseReport(CollectMachineReport());
  // Shuts down before any ASSERT can return, so a failure cannot leave the device open.
  shell.Shutdown(0);

  ASSERT_EQ(Names(elements), kGraphicsNames);
  // stoi stops at the 'x', so a text of "4096x4096" reads as 4096, and the next line checks both
  // halves match.
  const GLint size = std::stoi(elements[0].text);
  EXPECT_GT(size, 0);
  EXPECT_EQ(elements[0].text, std::to_string(size) + "x" + std::to_string(size));
  EXPECT_EQ(elements[1].text, "ffff0300");  // the device's pixel-shader version
  EXPECT_EQ(elements[2].text, "fffe0300");
  EXPECT_GT(std::stoi(elements[3].text), 0);
}

// Feeds literal file contents to the parsers, with no real kernel files involved.
TEST(MachineFactsTest, ReadsTheKernelsTextFiles) {
  const std::string cpuinfo =
      "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Example CPU @ 3.00GHz\n\n"
      "processor\t: 1\nmodel name\t: Example CPU @ 3.00GHz\n";
  // Two processor blocks append " (2 CPUs)" to the model name. A lone model-name line gives the
  // bare name, and text with no model name gives an empty string.
  EXPECT_EQ(ProcessorFromCpuinfo(cpuinfo), TString("Example CPU @ 3.00GHz (2 CPUs)"));
  EXPECT_EQ(ProcessorFromCpuinfo("model name : Lone\n"), TString("Lone"));
  EXPECT_EQ(ProcessorFromCpuinfo("processor : 0\nHardware : board\n"), TString(""));

  const std::string meminfo =
      "MemTotal:       16318464 kB\nMemFree:         1000000 kB\n"
      "SwapTotal:       2097148 kB\nSwapFree:        1048572 kB\n";
  EXPECT_EQ(MeminfoKilobytes(meminfo, "MemFree"), 1000000);
  // The key must match a whole name: "Mem" is not found, although two keys start with it.
  EXPECT_EQ(MeminfoKilobytes(meminfo, "Mem"), -1);
  // 16318464 kB / 1024 = 15936 MB.
  EXPECT_EQ(MemoryFromMeminfo(meminfo), TString("15936MB RAM"));
  // Used swap is 2097148 - 1048572 = 1048576 kB = 1024 MB. Free swap is 1048572 / 1024 = 1023.99,
  // cut down to 1023.
  EXPECT_EQ(PageFileFromMeminfo(meminfo), TString("1024MB used, 1023MB available"));
  // Without a MemTotal line the memory text is empty.
  EXPECT_EQ(MemoryFromMeminfo("SwapTotal: 0 kB\n"), TString(""));
  // A swap of zero is still written out, as zeros.
  EXPECT_EQ(PageFileFromMeminfo("SwapTotal: 0 kB\nSwapFree: 0 kB\n"),
            TString("0MB used, 0MB available"));

  // Only the first card is reported: the word before " - " becomes the hardware id, and the text
  // after it becomes the description.
  TSoundFacts sound = SoundFromAsoundCards(
      " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
      "                      HDA Intel PCH at 0xf7f10000 irq 33\n"
      " 1 [USB            ]: USB-Audio - USB Headset\n");
  EXPECT_TRUE(sound.present);
  EXPECT_EQ(sound.description, TString("HDA Intel PCH"));
  EXPECT_EQ(sound.hardwareId, TString("HDA-Intel"));
  // The kernel's no-card line and empty text both mean no sound card.
  EXPECT_FALSE(SoundFromAsoundCards("--- no soundcards ---\n").present);
  EXPECT_FALSE(SoundFromAsoundCards("").present);
}

}  // namespace
}  // namespace TL50
