// test-bridge: the co-simulation bridge through a memory byte source: the terminate packet's
// bytes, packets in pieces, run-until times, the receive buffer against the largest legal
// packet of each type, the adjustments and updates, and a table of malformed packets, each
// refused with its FATAL before anything is used.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bridge-lists.h"
#include "bridge.h"
#include "le-pack.h"
#include "prep-project.h"
#include "prj-afe.h"
#include "shell-env.h"
#include "run-lists.h"
#include "simulate.h"
#include "test-support.h"
#include "wpc-file.h"

namespace {

/* What the engine reads (fed in chunks of at most `chunk` bytes) and what it wrote. */
struct MemSource {
  // The queue of bytes still to be received; feed() appends to it, so packets are delivered in the
  // order they were fed.
  std::vector<unsigned char> in;
  // at is the read cursor into in. The default chunk is larger than the packets used here, so a
  // read is cut short only when a test lowers it.
  size_t at = 0, chunk = 1 << 20;
  std::vector<unsigned char> out;
  // When set, memSend reports error 32 and stores nothing, as if the peer had closed.
  bool sendFails = false;
};
// The callbacks are registered with a null context, so they find their source through this
// pointer. SetUp points it at the fixture's source and TearDown clears it.
MemSource *mem = nullptr;

// Returns 0 once the queue is used up, which the reader sees as a closed connection. A test that
// expects the exchange to go on must therefore feed enough packets first.
long memRecv(void *, unsigned char *buf, size_t n, int *) {
  if (mem->at >= mem->in.size()) return 0;
  // The smallest of what was asked for, the chunk limit and what is left. With chunk 1, a 28-byte
  // advance packet takes 28 calls.
  size_t k = std::min({n, mem->chunk, mem->in.size() - mem->at});
  memcpy(buf, &mem->in[mem->at], k);
  mem->at += k;
  return (long)k;
}
long memSend(void *, const unsigned char *buf, size_t n, int *err) {
  if (mem->sendFails) {
    *err = 32;
    return -1;
  }
  mem->out.insert(mem->out.end(), buf, buf + n);
  return (long)n;
}
// Nothing to release: the bytes belong to the fixture's source.
void memClose(void *) {}

/* A packet built as a controller would. */
struct Pkt {
  std::vector<unsigned char> b;
  // Starts with the 20-byte header alone. Its length word is written as 0 here and filled in by
  // bytes(), once the payload size is known.
  explicit Pkt(uint32_t type) : b(20) {
    bridge_put_header(b.data(), 0, type);
  }
  // Appends one integer in big-endian order. A negative value keeps its bit pattern, so -1 goes
  // out as FF FF FF FF and the negative-count packets can be built with it.
  Pkt &i(int32_t v) {
    b.resize(b.size() + 4);
    be_put(&b[b.size() - 4], (uint32_t)v);
    return *this;
  }
  // Floats go out little-endian, unlike the integers and the header words. Mixing up the two
  // orders would still give a packet of the right length, but with wrong values.
  Pkt &f(float v) {
    b.resize(b.size() + 4);
    le_put_f32(&b[b.size() - 4], v);
    return *this;
  }
  // Forces a false length word at offset 8 and stops bytes() from overwriting it with the true
  // size.
  Pkt &len(uint32_t n) {
    be_put(&b[8], n);
    fixed = true;
    return *this;
  }
  Pkt &ver(uint32_t v) {
    be_put(&b[16], v);
    return *this;
  }
  // Replaces exactly the first 8 bytes, so the argument must supply 8; a seven-letter literal does
  // so through its closing zero.
  Pkt &pattern(const char *p) {
    memcpy(b.data(), p, 8);
    return *this;
  }
  // Writes the true size, header included, unless len() fixed it: 20 + 4 + 4 = 28 for an advance.
  std::vector<unsigned char> bytes() {
    if (!fixed) be_put(&b[8], (uint32_t)b.size());
    return b;
  }
  bool fixed = false;
};
// Payload of an advance: the option word at offset 20 and the run-until time in seconds at offset
// 24.
Pkt advance(int option, int32_t t) { return Pkt(NX_ADVANCE_MSG).i(option).i(t); }

/* Two zones and the ambient: path 1 outdoors -> Z1, path 2 Z1 -> Z2 (plain), path 3 Z2 ->
 * outdoors made the recirculation path of AHS 1 and path 4 Z1 -> Z2 that of AHS 2; one
 * contaminant; two airflow elements; 2 AHSs. */
struct BridgeTest : ::testing::Test {
  PrepProject p;
  MemSource source;
  IdxVec<FlowElement *> savedAfe;
  FlowElement *e1 = nullptr, *e2 = nullptr;
  SimClock savedClock;

  void SetUp() override {
    // Must be set before any bridge call that could reach memRecv or memSend, since both
    // dereference it.
    mem = &source;
    // The tests move the global clock and its end day, so the whole clock is copied here and put
    // back in TearDown.
    savedClock = simClock;
    Zone *z1 = p.zone(), *z2 = p.zone();
    e1 = p.orifice("orf1");
    e2 = p.orifice("orf2");
    p.path(nullptr, z1, e1);
    p.path(z1, z2, e1);
    p.path(z2, nullptr, e1);
    p.path(z1, z2, e2);
    p.addSpecies("CO2");
    p.prepare();
    savedAfe = AfeIdx;
    // A vector of the test's own with indexes 1 to 2, so element ids 1 and 2 are valid and 3 is
    // the first invalid one.
    AfeIdx = alc_v<FlowElement *>(1, 2, "test AfeIdx");
    AfeIdx[1] = e1;
    AfeIdx[2] = e2;
    AhsLst.count = 2;
    // Path 3 gets AHS 1 and path 4 gets AHS 2. Both then count as AHS paths, which leaves only
    // paths 1 and 2 as plain ones.
    for (int i = 3; i <= 4; i++) {
      afPathLinks[i]->envFlags |= 0x10;
      afPathLinks[i]->ahs = i - 2;
    }
    BridgeIo io{nullptr, memRecv, memSend, memClose};
    bridge_set_io(&io);
    // Called after the elements, the AHS count and the path flags are in place; the tests read the
    // counts and the buffer size from the session it sets up.
    bridge_test_session();
    // A known air mass makes the mass-fraction arithmetic checkable by hand.
    for (AfNode *n = afNodeList; n; n = n->next) n->mass = 1.2;
    simClock._dayofy = 1;
    // The clock stands at the start of day 1, so an advance to 600 s lies ahead of it and is
    // accepted at once.
    simClock._stepEndTime = 0;
  }
  void TearDown() override {
    // The bridge is reset while the memory callbacks and their source are still in place; only
    // then are they taken away.
    bridge_reset();
    bridge_set_io(nullptr);
    AhsLst.count = 0;
    // The test's vector is freed before the saved pointer is put back; the other way round, the
    // saved vector would be freed and this one leaked.
    AfeIdx = free_v(AfeIdx, "test AfeIdx");
    AfeIdx = savedAfe;
    simClock = savedClock;
    mem = nullptr;
  }
  // Taken by value, because bytes() writes the length word into the packet. The parameter hides
  // the fixture's project p.
  void feed(Pkt p) {
    auto b = p.bytes();
    source.in.insert(source.in.end(), b.begin(), b.end());
  }
  void feedBytes(const std::vector<unsigned char> &b) { source.in.insert(source.in.end(), b.begin(), b.end()); }
  /* The packets written, split by their length words. */
  std::vector<std::vector<unsigned char>> written() {
    std::vector<std::vector<unsigned char>> out;
    size_t at = 0;
    // Goes on only while a whole 20-byte header is left, so the length word can be read. That word
    // counts the header too, so adding it lands on the next packet.
    while (at + 20 <= source.out.size()) {
      uint32_t n = be_get(&source.out[at + 8]);
      out.emplace_back(source.out.begin() + (long)at, source.out.begin() + (long)(at + n));
      at += n;
    }
    return out;
  }
};

TEST_F(BridgeTest, TerminatePacketIsTwentyFourBytesInNetworkOrder) {
  bridge_SendErrorMsg(0);
  // Eight pattern bytes, then four big-endian words: length 0x18 = 24, type 0xC8 = 200, version
  // 0x0A = 10 and the error code 0.
  const std::vector<unsigned char> want = {0x5A, 0x45, 0x4C, 0x4B, 0x4D, 0x53, 0x47, 0x00, 0, 0, 0, 0x18,
                                           0,    0,    0,    0xC8, 0,    0,    0,    0x0A, 0, 0, 0, 0};
  EXPECT_EQ(source.out, want);
}

TEST_F(BridgeTest, PacketInPiecesIsReadWhole) {
  // Both the header and the payload arrive one byte at a time, so a reader that took a short read
  // for a whole packet would fail here.
  source.chunk = 1;
  feed(advance(0x04, 7200));
  int option = 0;
  EXPECT_EQ(bridge_MessageService(&option), 7200);
  EXPECT_EQ(option, 0x04);
}

TEST_F(BridgeTest, RunUntilTimes) {
  // The seconds run from 1 to 86400, not from 0: 86400 stays the end of day 1, while 90000 becomes
  // day 2 with 90000 - 86400 = 3600. Time 0 is the special case and is expected as the end of day
  // 1.
  struct {
    int32_t t;
    int rd;
    int32_t rt;
  } cases[] = {{3600, 1, 3600}, {86400, 1, 86400}, {90000, 2, 3600}, {172800, 2, 86400}, {0, 1, 86400}};
  for (const auto &c : cases) {
    int rd = 0;
    int32_t rt = 0;
    bridge_run_until(c.t, &rd, &rt);
    EXPECT_EQ(rd, c.rd) << c.t;
    EXPECT_EQ(rt, c.rt) << c.t;
  }
}

// An advance not after the clock is followed by another; both convert from day 1.
TEST_F(BridgeTest, AdvanceNotAfterTheClockWaitsForAnotherWithTheSameDayBase) {
  // Day 2 at 3600 s is 86400 + 3600 = 90000 s counted from day 1, the very time of the first
  // advance.
  simClock._dayofy = 2;
  simClock._stepEndTime = 3600;
  feed(advance(0, 90000));   // day 2, 01:00: the clock is there already
  feed(advance(0, 93600));   // day 2, 02:00
  bridge_CheckForMessages();
  int option, rd;
  int32_t rt;
  bridge_exchange_state(&option, &rd, &rt);
  // 93600 - 86400 = 7200 on day 2. Counting from the clock's own day instead would give day 3.
  EXPECT_EQ(rd, 2);
  EXPECT_EQ(rt, 7200);
  // Both packets were consumed, so the first was read and passed over rather than left in the
  // queue.
  EXPECT_EQ(source.at, source.in.size());
}

TEST_F(BridgeTest, FirstExchangeSendsEveryUpdateThenReady) {
  // The option fed here does not limit this exchange: the updates go out by the stored state,
  // before the controller's answer counts.
  feed(advance(0x04, 600));
  bridge_CheckForMessages();
  auto w = written();
  std::vector<uint32_t> types;
  for (auto &pk : w) types.push_back(be_get(&pk[12]));
  // The order is checked as well as the set, with the ready packet last.
  EXPECT_EQ(types, (std::vector<uint32_t>{CONC_UPDATE_MSG, PATH_FLOW_UPDATE_MSG, AHSP_FLOW_UPDATE_MSG,
                                          DUCT_FLOW_UPDATE_MSG, TERM_FLOW_UPDATE_MSG, LEAK_FLOW_UPDATE_MSG,
                                          CTRL_NODE_UPDATE_MSG, NX_READY_MSG}));
}

// Flow 1 of every path, then flow 2 of every path; 4 reserved bytes at the end.
TEST_F(BridgeTest, PathFlowsAreTwoWholeColumns) {
  // These values are exact in binary, so they survive the narrowing to float and can be compared
  // for equality.
  afPathLinks[1]->F0 = 1.5;
  afPathLinks[1]->F1 = -0.25;
  afPathLinks[2]->F0 = 2.5;
  afPathLinks[2]->F1 = 0.125;
  simClock._stepEndTime = 600;
  // Stands in for an earlier advance to day 1, 600 s with option 0x04, so this is not a first
  // exchange and only the path flows are due.
  bridge.option = 0x04;
  bridge.rd = 1;
  bridge.rt = 600;
  feed(advance(0x04, 1200));
  bridge_CheckForMessages();
  auto w = written();
  ASSERT_EQ(w.size(), 2u);
  // 20 header + 4 time + 2 columns of 2 floats (16) + 4 reserved = 44 bytes. Paths 3 and 4 are AHS
  // paths and have no place in these columns.
  ASSERT_EQ(w[0].size(), 28u + 8 * 2);
  EXPECT_EQ(be_get(&w[0][20]), 600u);
  EXPECT_EQ(le_get_f32(&w[0][24]), 1.5f);
  EXPECT_EQ(le_get_f32(&w[0][28]), 2.5f);
  EXPECT_EQ(le_get_f32(&w[0][32]), -0.25f);
  EXPECT_EQ(le_get_f32(&w[0][36]), 0.125f);
  EXPECT_EQ(be_get(&w[0][40]), 0u);
}

TEST_F(BridgeTest, OptionZeroSendsOneEmptyConcentrationUpdate) {
  bridge.option = 0;
  feed(advance(0, 600));
  bridge_CheckForMessages();
  auto w = written();
  ASSERT_EQ(w.size(), 2u);
  // The header and three words, with no zone values behind them.
  EXPECT_EQ(w[0].size(), 32u);
  EXPECT_EQ(be_get(&w[0][12]), (uint32_t)CONC_UPDATE_MSG);
  EXPECT_EQ(be_get(&w[0][24]), 0u);   // agent number 0
  EXPECT_EQ(be_get(&w[1][12]), (uint32_t)NX_READY_MSG);
}

TEST_F(BridgeTest, AddedMassRaisesTheMassFraction) {
  AfNode *z1 = afZoneNodes[1];
  z1->Mf[0] = 0.0;
  // The first field, 0 here, makes the value an added mass; then come the zone count, the agent,
  // the zone and the mass.
  feed(Pkt(ADJ_ZONE_CONC_MSG).i(0).i(1).i(1).i(1).f(0.001f));   // 0.001 kg into 1.2 kg of air
  feed(advance(0, 600));
  int option;
  bridge_MessageService(&option);
  // 0.001 / 1.2 = 1/1200: the divisor is the air mass alone, not air plus contaminant. The
  // tolerance covers the rounding of 0.001f, about 4e-11 in the result.
  EXPECT_NEAR(z1->Mf[0], 1.0 / 1200, 1e-10);
}

// Slot a is AHS a's: a later message for another AHS leaves the first one's fraction.
TEST_F(BridgeTest, OutdoorAirFractionGoesToItsOwnAhs) {
  // AHS 2 comes first on purpose. Storing by position in the message would put both fractions in
  // slot 1 and lose 0.75.
  feed(Pkt(ADJ_AHS_POA_MSGTYPE).i(1).i(2).f(0.75f));
  feed(Pkt(ADJ_AHS_POA_MSGTYPE).i(1).i(1).f(0.25f));
  feed(advance(0, 600));
  int option;
  bridge_MessageService(&option);
  EXPECT_EQ(bridge.poaList[1], 0.25f);
  EXPECT_EQ(bridge.poaList[2], 0.75f);
  // The paths point into the list instead of holding copies, so it must stay in place while they
  // use it.
  EXPECT_EQ(afPathLinks[3]->multValue, &bridge.poaList[1]);
  EXPECT_EQ(afPathLinks[4]->multValue, &bridge.poaList[2]);
}

TEST_F(BridgeTest, ElementOfAPathAndWindPressures) {
  // Path first, then element: path 2 was built with element 1 and must end with element 2.
  feed(Pkt(ADJ_ELEMENT_MSG).i(2).i(2));
  int ne = bridge.counts.nenv;
  ASSERT_EQ(ne, 2);   // paths 1 and 3 open to the outdoors
  // No agents, then one pressure per envelope opening, in the order of envList.
  feed(Pkt(ADJ_WPC_MSG).i(0).i(0).i(ne).f(-12.5f).f(3.0f));
  feed(advance(0, 600));
  int option;
  bridge_MessageService(&option);
  EXPECT_EQ(afPathLinks[2]->element, e2);
  // envList turns the 1-based position in the message into the index used by the ENV arrays.
  int e = bridge.envList[1];
  EXPECT_EQ(ENV_wP[e], ENV_wPs[e] * -12.5f);
  e = bridge.envList[2];
  EXPECT_EQ(ENV_wP[e], ENV_wPs[e] * 3.0f);
}

// "end_next_day" at the end of a day: nothing more is read and the run ends with the day.
TEST_F(BridgeTest, EndNextDayAtTheEndOfADayEndsTheExchange) {
  // The clock is at the last second of day 1 while the run was to last until day 3, so the end day
  // must be pulled back to 1.
  simClock._stepEndTime = 86400;
  simClock.endDay = 3;
  feed(Pkt(NX_ERROR_MSG).i(1));
  ReportCapture cap;
  bridge_CheckForMessages();
  EXPECT_EQ(bridge_state(), BRIDGE_ENDING);
  EXPECT_EQ(simClock.endDay, 1);
  EXPECT_EQ(simClock.endTime, 86400);
  EXPECT_TRUE(cap.contains("end_next_day")) << cap.all;
}

// The buffer takes the largest legal packet of each type (each item once).
TEST_F(BridgeTest, BufferHoldsTheLargestLegalPacketOfEachType) {
  const BridgeCounts &c = bridge.counts;
  Pkt conc(ADJ_ZONE_CONC_MSG);
  // Every zone once, for the only contaminant: the count field is nz, and then all indexes come
  // before all values.
  conc.i(1).i(c.nz).i(1);
  for (int z = 1; z <= c.nz; z++) conc.i(z);
  for (int z = 1; z <= c.nz; z++) conc.f(0.001f);
  Pkt ahsp(ADJ_AHSP_FLOWS_MSGTYPE);
  ahsp.i(c.nahsp).i(3).i(4).f(0.1f).f(0.2f);
  Pkt poa(ADJ_AHS_POA_MSGTYPE);
  poa.i(c.nahs).i(1).i(2).f(0.1f).f(0.2f);
  for (Pkt *pk : {&conc, &ahsp, &poa}) {
    EXPECT_LE(pk->bytes().size(), bridge.msgbufSize);
    feed(*pk);
  }
  feed(advance(0, 600));
  int option;
  // One call takes all three packets and returns the time of the advance, so none of them was
  // refused for its size or its contents.
  EXPECT_EQ(bridge_MessageService(&option), 600);
  // Envelope terminals and many agents: 32 + 4 na (ne + 1).
  BridgeCounts big{};
  big.nagent = 3;
  big.nenv = 50;
  big.np = 2;
  // 32 bytes hold the header and three words; each agent adds its number and one value per
  // opening: 32 + 4 x 3 x 51 = 644.
  EXPECT_GE(bridge_buffer_size(big), 32u + 4 * 3 * 51);
  big = BridgeCounts{};
  big.nz = 10;
  // Each zone adds a 4-byte index and a 4-byte value: 32 + 80 = 112.
  EXPECT_GE(bridge_buffer_size(big), 32u + 8 * 10);
  big = BridgeCounts{};
  big.nahs = 7;
  // Only one count follows the header here: 24 + 56 = 80.
  EXPECT_GE(bridge_buffer_size(big), 24u + 8 * 7);
}

TEST_F(BridgeTest, SendToAClosedControllerIsFatalAndLosesTheBridge) {
  source.sendFails = true;
  ReportCapture cap;
  EXPECT_THROW(bridge_SendErrorMsg(1), NvFatalExit);
  EXPECT_TRUE(cap.contains("Bridge: send() failed w/ error # 32")) << cap.all;
  EXPECT_EQ(bridge_state(), BRIDGE_ENDING);
}

// The outdoor mass fractions come from a connected controller that supplies the wind;
// tests and balancing runs switch the bridge off.
TEST_F(BridgeTest, BridgeStateInPreparation) {
  p.rc.sim_af = 1;
  EXPECT_EQ(bridge_envelope_mf(&p.rc), 1);
  bridge_sets_wind = 0;   // -w
  EXPECT_EQ(bridge_envelope_mf(&p.rc), 0);
  // Switched back on first, so that the next 0 can come only from sim_af; it also leaves the
  // global on for later tests.
  bridge_sets_wind = 1;
  p.rc.sim_af = 2;
  EXPECT_EQ(bridge_envelope_mf(&p.rc), 0);
  EXPECT_EQ(prep_run_mode(), 1);   // the builder turns the bridge off for it
}

TEST(BridgeAddress, HostAndPort) {
  // Without a port the default 8200 applies, and 0x2008 is the same number in hex. Status 1 marks
  // a bad port: above 65535, not a number, empty or negative.
  struct {
    const char *text;
    int status;
    const char *host;
    int port;
  } cases[] = {{"somehost", 0, "somehost", 8200},   {":0x2008", 0, "", 8200}, {"h:5000", 0, "h", 5000},
               {"", 0, "", 8200},                    {"h:70000", 1, "", 0},    {"h:abc", 1, "", 0},
               {"h:", 1, "", 0},                     {"h:-1", 1, "", 0}};
  for (const auto &c : cases) {
    // Cleared for each case, so a result left from the previous one cannot pass.
    char host[256] = "";
    int port = 0;
    EXPECT_EQ(bridge_parse_address(c.text, host, sizeof host, &port), c.status) << c.text;
    if (c.status == 0) {
      EXPECT_STREQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
  // 256 letters and the closing zero need 257 bytes, one more than the buffer; this gives status
  // 2, apart from the port errors.
  std::string longHost(256, 'a');
  char host[256];
  int port;
  EXPECT_EQ(bridge_parse_address((longHost + ":80").c_str(), host, sizeof host, &port), 2);
}

/* ---- malformed packets ---- */

struct Malformed {
  const char *name;
  // A plain function pointer, so the lambdas capture nothing. The buffer size comes as an argument
  // because it is known only once the fixture has a session.
  std::vector<unsigned char> (*make)(size_t bufferSize);
  // A part of the expected report, looked for anywhere in the captured text.
  const char *fatal;
};

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// The bad indexes sit just past the fixture's limits of 2 zones, 1 contaminant, 2 elements and 2
// AHSs, or at 0. "short payload" promises two items, 20 + 4 + 2 x 8 = 40 bytes, but holds one, 32
// bytes. "temperature 0" puts a good value for zone 1 before the bad one, so a handler that
// applied values while checking them would be caught.
const Malformed malformed[] = {
    {"pattern", [](size_t) { return Pkt(NX_ADVANCE_MSG).i(0).i(600).pattern("ZELKMSG\x01").bytes(); },
     "Bridge: Invalid header pattern: ZELKMSG\\x01"},
    {"length 19", [](size_t) { return Pkt(NX_ADVANCE_MSG).i(0).i(600).len(19).bytes(); },
     "Bridge: Invalid packet length: 19"},
    {"length buffer + 1", [](size_t n) { return Pkt(NX_ADVANCE_MSG).i(0).i(600).len((uint32_t)n + 1).bytes(); },
     "Bridge: Invalid packet length: "},
    {"version", [](size_t) { return Pkt(NX_ADVANCE_MSG).i(0).i(600).ver(9).bytes(); },
     "Bridge: Invalid packet version: 9"},
    {"advance short", [](size_t) { return Pkt(NX_ADVANCE_MSG).i(0).bytes(); }, "NX_ADVANCE_MSG of 24 bytes"},
    {"count 0x7fffffff", [](size_t) { return Pkt(ADJ_ZONE_TEMP_MSG).i(0x7fffffff).i(1).f(300).bytes(); },
     "ADJ_ZONE_TEMP_MSG: invalid count 2147483647"},
    {"negative count", [](size_t) { return Pkt(ADJ_JCT_TEMP_MSG).i(-1).bytes(); }, "ADJ_JCT_TEMP_MSG: invalid count -1"},
    {"short payload", [](size_t) { return Pkt(ADJ_ZONE_HR_MSG).i(2).i(1).f(0.01f).bytes(); },
     "ADJ_ZONE_HR_MSG of 32 bytes does not hold its fields (40 bytes)"},
    {"zone index", [](size_t) { return Pkt(ADJ_ZONE_TEMP_MSG).i(1).i(3).f(300).bytes(); }, "Invalid zone index: 3, 1"},
    {"jct index", [](size_t) { return Pkt(ADJ_JCT_TEMP_MSG).i(1).i(1).f(300).bytes(); }, "Invalid jct index: 1, 1"},
    {"temperature 0", [](size_t) { return Pkt(ADJ_ZONE_TEMP_MSG).i(2).i(1).i(2).f(300).f(0).bytes(); },
     "ADJ_ZONE_TEMP_MSG: invalid value 0 at position 2"},
    {"temperature NaN", [](size_t) { return Pkt(ADJ_ZONE_TEMP_MSG).i(1).i(1).f(NaN).bytes(); },
     "ADJ_ZONE_TEMP_MSG: invalid value nan at position 1"},
    {"barometric pressure", [](size_t) { return Pkt(ADJ_WTH_MSG).f(293).f(-1).f(0).f(0).f(0).bytes(); },
     "ADJ_WTH_MSG: invalid value -1 at position 2"},
    {"wind speed inf", [](size_t) { return Pkt(ADJ_WTH_MSG).f(293).f(101325).f(Inf).f(0).f(0).bytes(); },
     "ADJ_WTH_MSG: invalid value inf at position 3"},
    {"agent index", [](size_t) { return Pkt(ADJ_ZONE_CONC_MSG).i(1).i(1).i(2).i(1).f(0).bytes(); },
     "Invalid agent index: 2"},
    {"conc zone", [](size_t) { return Pkt(ADJ_ZONE_CONC_MSG).i(1).i(1).i(1).i(0).f(0).bytes(); },
     "Invalid zone index: 0, 1"},
    {"conc NaN", [](size_t) { return Pkt(ADJ_ZONE_CONC_MSG).i(1).i(1).i(1).i(1).f(NaN).bytes(); },
     "ADJ_ZONE_CONC_MSG: invalid value nan at position 1"},
    {"AHS path as path", [](size_t) { return Pkt(ADJ_ELEMENT_MSG).i(3).i(1).bytes(); }, "Invalid path id: 3"},
    {"path id", [](size_t) { return Pkt(ADJ_ELEMENT_MSG).i(5).i(1).bytes(); }, "Invalid path id: 5"},
    {"element id", [](size_t) { return Pkt(ADJ_ELEMENT_MSG).i(1).i(3).bytes(); }, "Invalid element id: 3"},
    {"plain path as AHS path", [](size_t) { return Pkt(ADJ_AHSP_FLOWS_MSGTYPE).i(1).i(1).f(0.1f).bytes(); },
     "Bridge: invalid AHS path index: 1, 1"},
    {"AHS index", [](size_t) { return Pkt(ADJ_AHS_POA_MSGTYPE).i(1).i(3).f(0.5f).bytes(); },
     "Bridge: invalid AHS index: 3, 1"},
    {"POA NaN", [](size_t) { return Pkt(ADJ_AHS_POA_MSGTYPE).i(1).i(1).f(NaN).bytes(); },
     "ADJ_AHS_POA_MSGTYPE: invalid value nan at position 1"},
    {"control value inf", [](size_t) { return Pkt(ADJ_CTRL_NODE_MSG).i(1).f(-Inf).bytes(); },
     "ADJ_CTRL_NODE_MSG: invalid value -inf at position 1"},
    {"WPC agents", [](size_t) { return Pkt(ADJ_WPC_MSG).i(0).i(2).i(0).i(1).i(1).bytes(); },
     "ADJ_WPC_MSG: invalid agent count 2"},
    {"WPC openings", [](size_t) { return Pkt(ADJ_WPC_MSG).i(0).i(0).i(3).f(1).f(1).f(1).bytes(); },
     "ADJ_WPC_MSG: invalid envelope opening count 3"},
    {"WPC negative openings", [](size_t) { return Pkt(ADJ_WPC_MSG).i(0).i(0).i(-3).bytes(); },
     "ADJ_WPC_MSG: invalid envelope opening count -3"},
    {"WPC short", [](size_t) { return Pkt(ADJ_WPC_MSG).i(0).i(0).i(1).bytes(); },
     "ADJ_WPC_MSG of 32 bytes does not hold its fields (36 bytes)"},
    {"WPC mass fractions without their vectors", [](size_t) { return Pkt(ADJ_WPC_MSG).i(0).i(1).i(1).i(1).f(0).bytes(); },
     "this run takes no envelope mass fractions"},
    {"WPC wind NaN", [](size_t) { return Pkt(ADJ_WPC_MSG).i(0).i(0).i(1).f(NaN).bytes(); },
     "ADJ_WPC_MSG: invalid value nan at position 1"},
    {"terminate", [](size_t) { return Pkt(NX_ERROR_MSG).i(0).bytes(); }, "NX_ERROR_MSGTYPE code 0:terminate_sim"},
    {"error type", [](size_t) { return Pkt(NX_ERROR_MSG).i(7).bytes(); }, "NX_ERROR_MSGTYPE code Unknown"},
    {"closed mid-packet", [](size_t) {
       auto b = Pkt(NX_ADVANCE_MSG).i(0).i(600).bytes();
       // The length word still says 28, but the stream ends after the header and 2 payload bytes.
       b.resize(22);
       return b;
     },
     "  Bridge lost"},
};

TEST_F(BridgeTest, MalformedPacketsAreFatal) {
  for (const auto &m : malformed) {
    // Replaces the queue and rewinds the cursor, so nothing left over from the previous row is
    // read.
    source.in = m.make(bridge.msgbufSize);
    source.at = 0;
    // A controller that goes on after the bad packet: nothing of it may be taken.
    if (strcmp(m.name, "closed mid-packet") != 0) feed(advance(0, 600));
    double T = afZoneNodes[1]->T;
    ReportCapture cap;
    int option = 0;
    EXPECT_THROW(bridge_MessageService(&option), NvFatalExit) << m.name;
    EXPECT_TRUE(cap.contains(m.fatal)) << m.name << ": " << cap.all;
    // The temperature is compared with the one taken before the call: a refused packet must not be
    // applied even in part.
    EXPECT_EQ(afZoneNodes[1]->T, T) << m.name;
    // The fatal ends the connection, so the state and the callbacks are set up again for the next
    // row.
    bridge_set_state(BRIDGE_CONNECTED);
    BridgeIo io{nullptr, memRecv, memSend, memClose};
    bridge_set_io(&io);
  }
}

// An unknown type is an ERROR and the next packet is read.
TEST_F(BridgeTest, UnknownTypeIsSkipped) {
  // The payload of the unknown packet must be consumed too, or the following advance would be read
  // from the wrong offset.
  feed(Pkt(NX_ENDSIM_MSGTYPE).i(1));
  feed(advance(0, 600));
  ReportCapture cap;
  int option;
  EXPECT_EQ(bridge_MessageService(&option), 600);
  EXPECT_TRUE(cap.contains("Bridge: Invalid message type: 210")) << cap.all;
}

}  // namespace
