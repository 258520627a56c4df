/*
 * Lists the link-layer interfaces and picks the lowest-index one that is not the loopback and has
 * a nonzero six-byte address. Its address, or eight bytes of a new GUID when there is no such
 * adapter, becomes a 16-character identifier.
 */
#include "platform/engine/computer_id.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "core/base/debug_log.h"
#include "core/base/guid.h"

namespace TL50 {

namespace {

constexpr int32_t kAdapterAddressBytes = 6;

bool IsAllZero(const uint8_t* bytes, int32_t count) {
  return std::all_of(bytes, bytes + count, [](uint8_t byte) { return byte == 0; });
}

}  // namespace

std::vector<TNetworkAdapter> ListNetworkAdapters() {
  std::vector<TNetworkAdapter> adapters;
  ifaddrs* list = nullptr;
  // When the interfaces cannot be read, the list is empty and MakeComputerIdFrom falls back to the
  // GUID.
  if (getifaddrs(&list) != 0) return adapters;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    TNetworkAdapter adapter;
    adapter.index = uint32_t(link->sll_ifindex);
    adapter.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    // A longer hardware address is cut to the eight bytes the field holds.
    adapter.addressLength = std::min<int32_t>(link->sll_halen, int32_t(sizeof(adapter.address)));
    std::memcpy(adapter.address, link->sll_addr, size_t(adapter.addressLength));
    adapters.push_back(adapter);
  }
  freeifaddrs(list);
  return adapters;
}

bool FirstAdapterAddress(const std::vector<TNetworkAdapter>& adapters, uint8_t address[8]) {
  const TNetworkAdapter* first = nullptr;
  for (const TNetworkAdapter& adapter : adapters) {
    if (adapter.loopback || adapter.addressLength != kAdapterAddressBytes) continue;
    if (IsAllZero(adapter.address, kAdapterAddressBytes)) continue;
    // The choice rests on the index alone, so the order in which the system lists the interfaces
    // makes no difference.
    if (first == nullptr || adapter.index < first->index) first = &adapter;
  }
  if (first == nullptr) return false;
  std::memset(address, 0, 8);
  std::memcpy(address, first->address, kAdapterAddressBytes);
  return true;
}

TString ComputerIdFromBytes(const uint8_t bytes[8]) {
  uint8_t b[8];
  std::memcpy(b, bytes, sizeof(b));
  // Bytes 6 and 7 of the input are overwritten, so only bytes 0 to 5 shape the result.
  b[6] = b[3];
  b[7] = b[4];
  char id[17];
  for (int i = 0; i < 8; ++i) {
    // At i = 7 the index wraps to 0, which pairs the last byte with the first.
    const uint8_t x = uint8_t(b[(i + 1) % 8] ^ b[i]);
    // The first character of each pair lies in 0x40 to 0x5F; the second, since x >> 5 is 0 to 7,
    // lies in 0x42 + i to 0x49 + i.
    id[2 * i] = char((x & 0x1F) + 0x40);
    id[2 * i + 1] = char((x >> 5) + i + 0x42);
  }
  id[16] = '\0';
  return TString(id);
}

TString MakeComputerIdFrom(const std::vector<TNetworkAdapter>& adapters) {
  uint8_t bytes[8];
  if (!FirstAdapterAddress(adapters, bytes)) {
    WriteLogLine("MakeComputerId: no network adapter with a hardware address; the identifier changes every run");
    TGuid guid;
    CreateGuid(guid);
    // The GUID's first eight bytes in their memory order.
    for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(guid.words[i / 4] >> (8 * (i % 4)));
  }
  return ComputerIdFromBytes(bytes);
}

TString MakeComputerId() { return MakeComputerIdFrom(ListNetworkAdapters()); }

}  // namespace TL50
