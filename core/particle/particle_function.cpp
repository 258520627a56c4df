/*
 * Gives the base particle function its class id, the address of its own GetClassId, and its
 * one-time failure report. Also provides the process-wide TFailure, which logs each report as
 * "path(line): message".
 */
#include "core/particle/particle_function.h"

#include "core/base/debug_log.h"

namespace TL50 {

const void* TParticleFunction::GetClassId() {
  return reinterpret_cast<const void*>(&TParticleFunction::GetClassId);
}

TParticleFunction::~TParticleFunction() = default;

void TParticleFunction::ReportOnce(const TString& message, int32_t line, const char* sourcePath) {
  // Once the first report is made, further failures of the same function object stay silent.
  if (mReported) return;
  mReported = true;
  TFailure::GetInstance().Report(message, line, sourcePath);
}

TFailure& TFailure::GetInstance() {
  static TFailure instance;
  return instance;
}

TFailure::~TFailure() = default;

void TFailure::Report(const TString& message, int32_t line, const char* sourcePath) {
  WriteLogLine(TString::Format("%s(%d): %s", sourcePath, line, message.CStr()));
}

void TFailure::Log(const TString& message) { WriteLogLine(message); }

}  // namespace TL50
