/*
 * Maps a numeric device or sound result code to a readable name and description for error
 * messages. The lookup is a linear search over one fixed table in this file. The table mixes the
 * named constants from the header with literal codes that have no constant. A found entry is
 * returned as a pointer into that static table, so it stays valid for the whole run. A code the
 * table lacks gives null.
 */
#include "core/base/device_result_codes.h"

namespace TL50 {

namespace {

// Rows need no order, because the search visits them all; if a code appeared twice, the first row
// would win. A new code needs one row here. The name and description are string literals, so
// callers may keep the pointers.
const TDeviceResultCode kResultCodes[] = {
    {kDeviceOk, "D3D_OK", "The call succeeded."},
    {kDeviceFalse, "S_FALSE", "The call succeeded but did nothing."},
    {0x0876086F, "D3DOK_NOAUTOGEN", "Success, but mipmaps cannot be generated for this format."},
    {kDeviceNotImplemented, "E_NOTIMPL", "The operation is not implemented."},
    {kDeviceNoInterface, "E_NOINTERFACE", "The requested interface is not supported."},
    {kDeviceBadPointer, "E_POINTER", "A pointer argument is not valid."},
    {kDeviceFail, "E_FAIL", "An unspecified failure occurred."},
    {kDeviceOutOfMemory, "E_OUTOFMEMORY", "Not enough system memory to complete the call."},
    {kDeviceInvalidArgument, "E_INVALIDARG", "An argument is not valid."},
    {kDeviceOutOfVideoMemory, "D3DERR_OUTOFVIDEOMEMORY", "Not enough display memory to complete the call."},
    {kDeviceWasStillDrawing, "D3DERR_WASSTILLDRAWING", "The device is still drawing to or from this surface."},
    {0x88760818, "D3DERR_WRONGTEXTUREFORMAT", "The pixel format of the texture surface is not valid."},
    {0x88760819, "D3DERR_UNSUPPORTEDCOLOROPERATION", "The device does not support a colour blending operation."},
    {0x8876081A, "D3DERR_UNSUPPORTEDCOLORARG", "The device does not support a colour argument."},
    {0x8876081B, "D3DERR_UNSUPPORTEDALPHAOPERATION", "The device does not support an alpha blending operation."},
    {0x8876081C, "D3DERR_UNSUPPORTEDALPHAARG", "The device does not support an alpha argument."},
    {0x8876081D, "D3DERR_TOOMANYOPERATIONS", "The application asks for more texture operations than the device supports."},
    {0x8876081E, "D3DERR_CONFLICTINGTEXTUREFILTER", "The current texture filters cannot be used together."},
    {0x8876081F, "D3DERR_UNSUPPORTEDFACTORVALUE", "The device does not support the given texture factor value."},
    {0x88760821, "D3DERR_CONFLICTINGRENDERSTATE", "The current render states cannot be used together."},
    {0x88760822, "D3DERR_UNSUPPORTEDTEXTUREFILTER", "The device does not support the given texture filter."},
    {0x88760826, "D3DERR_CONFLICTINGTEXTUREPALETTE", "The current textures cannot be used together."},
    {kDeviceDriverInternalError, "D3DERR_DRIVERINTERNALERROR", "The driver reported an internal error."},
    {kDeviceNotFound, "D3DERR_NOTFOUND", "The requested item was not found."},
    {kDeviceMoreData, "D3DERR_MOREDATA", "There is more data than the given buffer can hold."},
    {kDeviceLost, "D3DERR_DEVICELOST", "The device is lost and cannot be reset yet."},
    {kDeviceNotReset, "D3DERR_DEVICENOTRESET", "The device is lost but can be reset now."},
    {kDeviceNotAvailable, "D3DERR_NOTAVAILABLE", "The device does not support the queried technique."},
    {kDeviceInvalidDevice, "D3DERR_INVALIDDEVICE", "The requested device type is not valid."},
    {kDeviceInvalidCall, "D3DERR_INVALIDCALL", "The call is not valid, for example a parameter has a bad value."},
    {kDeviceDriverInvalidCall, "D3DERR_DRIVERINVALIDCALL", "The driver rejected the call."},
    {kSoundInvalidCall, "DSERR_INVALIDCALL", "The sound call is not valid in the buffer's current state."},
    {kSoundBadFormat, "DSERR_BADFORMAT", "The sound format is not supported."},
    {kSoundNoDriver, "DSERR_NODRIVER", "No sound output device is available."},
};

}  // namespace

// Compares the exact 32-bit value with each row in turn, so there is no masking of severity or
// facility bits. A code that differs from a listed one in any bit is unknown.
const TDeviceResultCode* FindDeviceResultCode(uint32_t code) {
  for (const TDeviceResultCode& entry : kResultCodes) {
    // The address is of the static array element, not of a copy. For example,
    // FindDeviceResultCode(kDeviceLost) returns the row built from that constant, and its name and
    // description can be printed straight away.
    if (entry.code == code) return &entry;
  }
  // Null for every value not in the table, including codes that are merely close to a listed one.
  // Callers must test for null before reading name or description.
  return nullptr;
}

}  // namespace TL50
