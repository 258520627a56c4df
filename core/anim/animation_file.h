// The readers of animation files, into an animated texture's data.
//
// The XML form: a root element (the sequence, any name) with an "img", a
// "framelist" of "frame" elements and any number of "timeline" elements.
// The older chunked form (".anm"): chunks "ANIM", "IMGN", "FRMS" and an
// optional "SCRP", read only with the setting "animreadoldscript".
//
// Every failure is logged with the file name and answers false; the data is
// then incomplete and must not be used. Any thread (the loader's).
#pragma once

#include "core/anim/animated_texture_data.h"
#include "core/base/tstring.h"

namespace TL50 {

// Reads the XML animation file into the data; the timelines are emptied
// first. With readOldScript the "script" element's text is kept.
bool ReadAnimationXml(TAnimatedTextureData& data, const TString& fileName, bool readOldScript);

// Reads the chunked animation file into the data. Lengths and counts are
// checked against the bytes left before anything is allocated.
bool ReadAnimationBinary(TAnimatedTextureData& data, const TString& fileName);

// The timeline "main": every frame in order, 50 ms each.
void CreateDefaultTimeline(TAnimatedTextureData& data);

}  // namespace TL50
