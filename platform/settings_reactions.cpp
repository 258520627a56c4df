// Global settings that are commands: writing one makes the platform act.
#include <cstring>

#include "core/base/debug_log.h"
#include "core/settings/global_settings.h"
#include "platform/platform_data.h"
#include "platform/machine_report/machine_specs.h"
#include "platform/renderer/dx_renderer_impl.h"

namespace TL50 {

namespace {

void SetMemoryMax(TPlatformData&, const TString& value) {
  SetLogDirectory(TString::Format("%s=%d", kLogMemoryMaxPrefix, value.ToInt()).CStr());
}

void SetViewportScale(TPlatformData& data, const TString& value) {
  data.viewportScale = value.ToFloat();
}

// The value names the folder that receives the diagnostic report; "getspecs"
// reads it from the user data folder later.
void CollectDiagReport(TPlatformData&, const TString& folder) {
  if (folder.IsEmpty()) {
    WriteLogLine("collectspecs: no folder given for the machine report");
    return;
  }
  if (WriteDiagReport(folder)) {
    WriteLogLine(TString::Format("collectspecs: machine report written to %s/%s", folder.CStr(),
                                 kDiagReportFile));
  } else {
    WriteLogLine(TString::Format("collectspecs: cannot write the machine report to %s", folder.CStr()));
  }
}

void StoreMachineReport(TPlatformData&, const TString&) { SetGlobalSetting("specs", CollectMachineReport()); }

// The renderer's resource-manager statistics (the device may keep none;
// the renderer says so).
void StartResourceStats(TPlatformData&, const TString&) {
  if (TDxRendererImpl* impl = TDxRendererImpl::GetInstance()) impl->EnableResourceStats(true);
}

void StopResourceStats(TPlatformData&, const TString&) {
  if (TDxRendererImpl* impl = TDxRendererImpl::GetInstance()) impl->EnableResourceStats(false);
}

void DumpResourceStats(TPlatformData&, const TString&) {
  if (TDxRendererImpl* impl = TDxRendererImpl::GetInstance()) impl->DumpResourceStats();
}

struct TSettingReaction {
  const char* key;
  void (*react)(TPlatformData& data, const TString& value);
};

const TSettingReaction kReactions[] = {
    {"memorymax", SetMemoryMax},
    {"viewportscale", SetViewportScale},
    {"collectspecs", CollectDiagReport},
    {"getspecs", StoreMachineReport},
    {"collectdxspecs", StartResourceStats},
    {"stopdxspecs", StopResourceStats},
    {"dumpdxspecs", DumpResourceStats},
};

}  // namespace

void TPlatformData::OnSettingChanged(const TString& key, const TString& value) {
  for (const TSettingReaction& reaction : kReactions) {
    if (std::strcmp(key.CStr(), reaction.key) == 0) {
      reaction.react(*this, value);
      return;
    }
  }
}

}  // namespace TL50
