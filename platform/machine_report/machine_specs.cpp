/*
 * Builds two XML documents in the layout of a DxDiag report. CollectMachineReport returns a
 * "specs" text: the graphics capability elements, then selected elements copied from the report
 * file kDiagReportName when it loads with a DxDiag root. WriteDiagReport writes such a report from
 * this machine's facts into a folder under kDiagReportFile. Both walk the shared kDiagGroups
 * table, so its group paths, element names and order fix the layout on each side, and the fact
 * maps in WriteDiagReport are matched to it by index.
 */
#include "platform/machine_report/machine_specs.h"

#include <tinyxml.h>

#include <iterator>
#include <map>
#include <string>

#include "core/file/xml_file.h"
#include "core/render/renderer_impl.h"
#include "platform/shell/shell.h"
#include "platform/machine_report/machine_facts.h"

namespace TL50 {

namespace {

// The device's capability elements in report order, as this device can
// fill them: the shader versions are the shell's device capabilities, the
// primitive limit the renderer's; the fixed-function capability masks have
// no counterpart here and stay empty.
void AddGraphicsElements(TiXmlNode* root) {
  const TGraphicsFacts gl = QueryGraphicsFacts();
  TShell& shell = TShell::GetInstance();
  // The shader masks need both a GL context and a shell device; the texture fields need only the
  // context.
  const bool device = gl.present && shell.HasDevice();
  const TDeviceCaps caps = shell.GetDeviceCaps();
  // The renderer is asked for its primitive limit only while a GL context is current.
  TRendererImpl* renderer = gl.present ? TRendererImpl::GetInstance() : nullptr;

  struct TElement {
    const char* name;
    TString text;
  };
  // Array order is element order in the report; an empty text still writes the element, as an
  // empty tag.
  const TElement elements[] = {
      {"MaxTextureSize",
       gl.present ? TString::Format("%dx%d", gl.maxTextureSize, gl.maxTextureSize) : TString()},
      {"PixelShaderMask", device ? TString::Format("%x", caps.pixelShaderVersion) : TString()},
      {"VertexShaderMask", device ? TString::Format("%x", caps.vertexShaderVersion) : TString()},
      {"MaxSimultaneousTextures", gl.present ? TString::Format("%d", gl.maxTextureUnits) : TString()},
      {"MaxPrimitiveCount",
       renderer ? TString::Format("%d", renderer->GetMaxPrimitiveCount()) : TString()},
      {"StretchRectFilterCaps", TString()},
      {"TextureAddressCaps", TString()},
      {"PrimitiveMiscCaps", TString()},
      {"RasterCaps", TString()},
      {"DevCaps", TString()},
      {"FVFCaps", TString()},
  };
  for (const TElement& element : elements) {
    AddTextElement(root, element.name, element.text);
  }
}

// The diagnostic report's elements copied, group by group; a missing group
// is skipped.
struct TDiagGroup {
  // Sound elements sit under DxDiag/DirectSound/SoundDevices/SoundDevice, while system elements
  // sit directly under SystemInformation.
  const char* path[3];  // the parent's path below "DxDiag" (null-terminated)
  const char* const* names;
};

const char* const kSystemNames[] = {"MachineName", "OperatingSystem", "Language", "PageFile",
                                    "Processor",   "Memory",          "DirectXVersion", nullptr};
const char* const kDisplayNames[] = {
    "CardName",    "Manufacturer", "ChipType",   "DACType",    "DeviceKey",  "DisplayMemory",
    "CurrentMode", "MonitorMaxRes", "DriverVersion", "DriverDate", "DriverSize", "DDIVersion",
    "DeviceIdentifier", "VendorID", "DeviceID", "RevisionID", nullptr};
const char* const kSoundNames[] = {"Description", "HardwareID",     "DriverDate",
                                   "DriverSize",  "DriverProvider", "PrimaryBuffers", nullptr};

// The three groups' order must match groupValues in WriteDiagReport, which is indexed the same
// way.
const TDiagGroup kDiagGroups[] = {
    {{"SystemInformation", nullptr, nullptr}, kSystemNames},
    {{"DisplayDevices", "DisplayDevice", nullptr}, kDisplayNames},
    {{"DirectSound", "SoundDevices", "SoundDevice"}, kSoundNames},
};

void CopyDiagReport(TiXmlNode* root) {
  TiXmlDocument diag;
  // A report that fails to load, or whose root is not DxDiag, adds nothing.
  if (!LoadXmlDocument(diag, TString(kDiagReportName))) {
    return;
  }
  const TiXmlElement* top = diag.RootElement();
  if (!top || top->ValueStr() != "DxDiag") {
    return;
  }
  for (const TDiagGroup& group : kDiagGroups) {
    const TiXmlElement* parent = top;
    // Each step takes the first child of that name, so only the first display device and sound
    // device are copied.
    for (int i = 0; i < 3 && parent && group.path[i]; ++i) {
      parent = parent->FirstChildElement(group.path[i]);
    }
    if (!parent) {
      continue;
    }
    // A name the report lacks is skipped by CopyDiagElement, so it is absent from the output
    // rather than empty.
    for (const char* const* name = group.names; *name; ++name) {
      CopyDiagElement(parent->FirstChildElement(*name), root);
    }
  }
}

// Facts by element name; elements without an entry are written empty.
using TFactMap = std::map<std::string, TString>;

// The parent takes ownership of the new element, as TinyXML deletes linked children with their
// parent.
TiXmlElement* AddGroup(TiXmlNode* parent, const char* name) {
  return parent->LinkEndChild(new TiXmlElement(name))->ToElement();
}

}  // namespace

void AddTextElement(TiXmlNode* node, const char* name, const TString& text) {
  TiXmlElement* element = AddGroup(node, name);
  // An empty text leaves a childless element, such as <RasterCaps />.
  if (text.IsNotEmpty()) {
    element->LinkEndChild(new TiXmlText(text.CStr()));
  }
}

void CopyDiagElement(const TiXmlElement* element, TiXmlNode* node) {
  if (!element) {
    return;
  }
  const TiXmlNode* child = element->FirstChild();
  // An element with no child is copied with the text "none".
  AddTextElement(node, element->Value(), TString(child ? child->Value() : "none"));
}

// Graphics elements come first, then the copied report elements, all under one "specs" root.
TString CollectMachineReport() {
  TiXmlDocument document("specs");
  TiXmlNode* root = document.LinkEndChild(new TiXmlElement("specs"));
  AddGraphicsElements(root);
  CopyDiagReport(root);
  TiXmlPrinter printer;
  document.Accept(&printer);
  return TString(printer.CStr());
}

bool WriteDiagReport(const TString& folder) {
  const TGraphicsFacts gl = QueryGraphicsFacts();
  const TSystemFacts system = QuerySystemFacts();
  const TDisplayFacts display = QueryDisplayFacts();
  const TSoundFacts sound = QuerySoundFacts();

  // DirectXVersion holds "OpenGL " plus the GL version string, or is empty without one.
  const TFactMap systemValues = {
      {"MachineName", system.machineName},
      {"OperatingSystem", system.operatingSystem},
      {"Language", system.language},
      {"PageFile", system.pageFile},
      {"Processor", system.processor},
      {"Memory", system.memory},
      {"DirectXVersion", gl.version.IsNotEmpty() ? TString("OpenGL ").Concat(gl.version) : TString()},
  };
  const TFactMap displayValues = {
      {"CardName", gl.renderer},
      {"Manufacturer", gl.vendor},
      {"CurrentMode", display.currentMode},
      {"MonitorMaxRes", display.monitorMaxRes},
      {"DriverVersion", gl.version},
      {"VendorID", display.vendorId},
      {"DeviceID", display.deviceId},
      {"RevisionID", display.revisionId},
  };
  const TFactMap soundValues = {
      {"Description", sound.description},
      {"HardwareID", sound.hardwareId},
      {"DriverProvider", sound.driverProvider},
  };
  // With no sound card found, the DirectSound group is not written at all.
  const TFactMap* groupValues[] = {&systemValues, &displayValues, sound.present ? &soundValues : nullptr};

  TiXmlDocument document;
  document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
  TiXmlElement* top = AddGroup(&document, "DxDiag");
  for (size_t g = 0; g < std::size(kDiagGroups); ++g) {
    if (!groupValues[g]) {
      continue;
    }
    TiXmlElement* parent = top;
    for (int i = 0; i < 3 && kDiagGroups[g].path[i]; ++i) {
      parent = AddGroup(parent, kDiagGroups[g].path[i]);
    }
    for (const char* const* name = kDiagGroups[g].names; *name; ++name) {
      auto found = groupValues[g]->find(*name);
      // Names absent from the group's map, such as DDIVersion, are written as empty elements.
      AddTextElement(parent, *name, found == groupValues[g]->end() ? TString() : found->second);
    }
  }

  std::string path = folder.CStr();
  // A separator is added only when missing: "logs" becomes "logs/" before the file name, and an
  // empty folder leaves the bare file name.
  if (!path.empty() && path.back() != '/') {
    path += '/';
  }
  path += kDiagReportFile;
  return document.SaveFile(path.c_str());
}

}  // namespace TL50
