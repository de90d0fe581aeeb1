// bench-bridge: exchanges per second over loopback between the engine's bridge and a
// controller thread, on a generated building of 1,000 zones. One exchange is what a
// co-simulation step costs the engine: every update the option word asks for (path, AHS
// path, duct, terminal, leak and control flows), NX_READY_MSG, one adjustment and the
// advance. Nagle's algorithm must not hold any of these small packets back (TCP_NODELAY on
// both ends), or an exchange would take some 40 ms instead of microseconds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "bench-building.h"
#include "bridge-lists.h"
#include "bridge.h"
#include "le-pack.h"
#include "net.h"

namespace {

bool readAll(NetSocket s, unsigned char *buf, size_t n) {
  size_t got = 0;
  int err = 0;
  while (got < n) {
    long k = net_recv(s, buf + got, n - got, &err);
    if (k <= 0) return false;
    got += (size_t)k;
  }
  return true;
}
bool sendAll(NetSocket s, const unsigned char *buf, size_t n) {
  size_t done = 0;
  int err = 0;
  while (done < n) {
    long k = net_send(s, buf + done, n - done, &err);
    if (k <= 0) return false;
    done += (size_t)k;
  }
  return true;
}

/* The controller: at each NX_READY_MSG, a zone temperature and an advance of one step. */
void controller(NetSocket listener, uint64_t *bytesIn) {
  NetSocket s;
  int err = 0;
  if (net_accept(listener, &s, &err) != 0) return;
  std::string buf(1 << 20, '\0');
  unsigned char *b = (unsigned char *)&buf[0];
  int32_t clock = 0;   // the engine's step end from day 1 (s): READY carries the time of day only
  for (;;) {
    if (!readAll(s, b, 20)) break;
    uint32_t len = be_get(b + 8), type = be_get(b + 12);
    if (len < 20 || len > buf.size() || !readAll(s, b + 20, len - 20)) break;
    *bytesIn += len;
    if (type != NX_READY_MSG) continue;
    unsigned char out[32 + 28];
    bridge_put_header(out, 32, ADJ_ZONE_TEMP_MSG);   // zone 1 at 294.15 K
    be_put(out + 20, 1);
    be_put(out + 24, 1);
    le_put_f32(out + 28, 294.15f);
    bridge_put_header(out + 32, 28, NX_ADVANCE_MSG);  // the path, AHS, duct, terminal, leak
    be_put(out + 52, 0xFC);                            // and control updates; one step on
    be_put(out + 56, (uint32_t)(clock + 600));
    clock += 600;
    if (!sendAll(s, out, 60)) break;
  }
  net_close(s);
}

void BM_BridgeExchange(benchmark::State &state) {
  Building building((int)state.range(0), 1, 0);
  NetSocket listener;
  int port = 0, err = 0;
  if (net_listen_loopback(&listener, &port, &err) != 0) {
    state.SkipWithError("no loopback listener");
    return;
  }
  uint64_t bytesIn = 0;
  std::thread ctl(controller, listener, &bytesIn);
  bridge_ConnectToServer(("127.0.0.1:" + std::to_string(port)).c_str());
  bridge_test_session();
  bridge.option = 0xFC;
  simClock._dayofy = 1;
  simClock._stepEndTime = 0;
  int64_t exchanges = 0;
  for (auto _ : state) {
    bridge_CheckForMessages();
    simClock._stepEndTime += 600;
    if (simClock._stepEndTime > 86400) {
      simClock._stepEndTime = 600;
      simClock._dayofy++;
    }
    exchanges++;
  }
  if (bridge.io.close) bridge.io.close(bridge.io.ctx);
  ctl.join();
  net_close(listener);
  state.counters["zones"] = (double)bridge_counts().nz;
  state.counters["paths"] = (double)bridge_counts().np;
  bridge_reset();
  state.SetItemsProcessed(exchanges);
  state.counters["bytes_per_exchange"] = exchanges ? (double)bytesIn / (double)exchanges : 0.0;
}

// 20,000 exchanges of 600 s: 139 days, inside one year of the clock.
BENCHMARK(BM_BridgeExchange)->Arg(1000)->Iterations(20000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
