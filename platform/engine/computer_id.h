// The computer identifier: 16 characters derived from the hardware address
// of the machine's first network adapter, the same on every run while that
// adapter stays. It identifies the machine in posted metrics and keys the
// developer's cheat codes.
//
// Any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/tstring.h"

namespace TL50 {

// One network interface as the system lists it.
struct TNetworkAdapter {
  uint32_t index = 0;        // the interface index
  bool loopback = false;
  uint8_t address[8] = {0};  // the hardware address, zero-padded
  int32_t addressLength = 0;  // bytes of it the interface has
};

// The system's interfaces with a link-layer address (getifaddrs, AF_PACKET).
std::vector<TNetworkAdapter> ListNetworkAdapters();

// The first adapter: the lowest-index one that is not the loopback and has
// a 6-byte address that is not all zero. False when there is none. The
// address comes out as 8 bytes, the last two zero.
bool FirstAdapterAddress(const std::vector<TNetworkAdapter>& adapters, uint8_t address[8]);

// The identifier of eight bytes: byte 6 becomes byte 3 and byte 7 byte 4;
// then for each i from 0 to 7, with x = b[(i + 1) % 8] ^ b[i], the
// characters (x & 0x1F) + 0x40 and (x >> 5) + i + 0x42.
TString ComputerIdFromBytes(const uint8_t bytes[8]);

// The identifier of the first adapter among these; without one, of the
// first eight bytes of a new GUID (so it differs from run to run).
TString MakeComputerIdFrom(const std::vector<TNetworkAdapter>& adapters);

// The identifier of this machine.
TString MakeComputerId();

}  // namespace TL50
