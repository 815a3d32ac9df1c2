/*
 * Emulates the radio's side of the programming protocol. Feed gathers arriving bytes and cuts them
 * into handshake, closing, identity, read and write frames. Handle answers each frame from or into
 * the 16 KB memory, journals it, and counts blocks for the pull and hold faults, while Reply adds
 * the seeded drop, corrupt, junk and split faults. All draws come from one generator seeded by
 * Faults::seed, so the same input and seed give the same faults.
 */
#include "SimRadio.h"

#include <algorithm>
#include <cstdio>

#include "core/link/Protocol.h"

namespace kvx::sim {

namespace {

// The value is masked to 16 bits: 0x100 prints as "0x0100", and a byte 0xAB as "0x00AB".
std::string Hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%04X", v & 0xFFFF);
  return buf;
}

// 0x3FF0 is the last 16-byte block below kMemorySize (0x4000), and 0x00F0 the last below 0x0100.
bool IsLastBlock(unsigned address) {
  return address == 0x3FF0 || address == 0x00F0;
}

}  // namespace

SimRadio::SimRadio(Identity identity, Faults faults, bool lowerHeaders)
    : id_(std::move(identity)), faults_(faults), lowerHeaders_(lowerHeaders), rng_(faults.seed) {
  memory_.fill(0xFF);
}

void SimRadio::SetPassword(const std::string& password) {
  for (size_t i = 0; i < 4; ++i) {
    uint8_t b = 0xFF;
    // A longer text keeps only its first four characters: "secret" gives 's','e','c','r', and "ab"
    // gives 'a','b',0x00,0x00.
    if (!password.empty()) b = i < password.size() ? static_cast<uint8_t>(password[i]) : 0x00;
    memory_[0x004C + i] = b;
  }
}

void SimRadio::Replug() {
  pulled_ = false;
  faults_.pullAfter = -1;
  // Bytes left from before the pull would otherwise start a bogus frame, so they are dropped.
  in_.clear();
}

void SimRadio::DropPartial() {
  if (in_.empty()) return;
  if (journal) journal("frame=partial bytes=" + std::to_string(in_.size()) + " dropped=1");
  in_.clear();
}

bool SimRadio::Chance(double p) {
  if (p <= 0) return false;
  // Draw even when the limit is reached, so that the sequence of draws stays the same.
  const bool hit = std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p;
  if (!hit) return false;
  // Example: with limit 2 and p 1, the calls give true, true, then false on every later call, and
  // faultsInjected_ stays at 2.
  if (faults_.limit >= 0 && faultsInjected_ >= faults_.limit) return false;
  ++faultsInjected_;
  return true;
}

void SimRadio::Feed(const uint8_t* data, size_t size,
                    const std::function<void(std::vector<ReplyPart>, long number)>& onFrame) {
  in_.insert(in_.end(), data, data + size);
  for (;;) {
    if (in_.empty()) return;
    const uint8_t b = in_[0];
    size_t need = 0;
    bool junk = false;
    auto matchText = [&](std::string_view text) {
      const size_t n = std::min(in_.size(), text.size());
      for (size_t i = 0; i < n; ++i)
        if (in_[i] != static_cast<uint8_t>(text[i])) return false;
      return true;
    };
    if (b == 'P') {
      if (matchText(kHandshakeText))
        need = kHandshakeText.size();
      else
        junk = true;
    } else if (b == 'E') {
      if (matchText(kClosingText))
        need = kClosingText.size();
      else
        junk = true;
    } else if (b == kIdentRequest) {
      need = 1;
    } else if (b == kReadLetter) {
      need = 4;
    } else if (b == kHeaderUpper || b == kHeaderLower) {
      // A block frame is its length byte plus 6, so a length of 16 needs 22 bytes. Until the
      // length byte has arrived, 4 bytes are asked for.
      need = in_.size() >= 4 ? in_[3] + 6u : 4u;
      if (in_.size() >= 4 && in_[3] + 6u > in_.size()) need = in_[3] + 6u;
    } else {
      junk = true;
    }
    if (junk) {
      // substr(4) keeps the last two hex digits, which are the byte itself. Junk is not journalled
      // while the cable is pulled.
      if (journal && !pulled_) journal("frame=junk byte=" + Hex4(b).substr(4));
      in_.erase(in_.begin());
      continue;
    }
    if (in_.size() < need) return;  // the rest is still on its way
    std::vector<uint8_t> frame(in_.begin(), in_.begin() + static_cast<long>(need));
    in_.erase(in_.begin(), in_.begin() + static_cast<long>(need));
    // Example: P, ident, read are numbered 0, 1, 2, and a new handshake starts again at 0.
    frameNumber_ = frame[0] == 'P' ? 0 : frameNumber_ + 1;
    held_ = false;
    // The cable is gone: nothing arrives, nothing comes back.
    onFrame(pulled_ ? std::vector<ReplyPart>{} : Handle(frame), frameNumber_);
  }
}

std::vector<ReplyPart> SimRadio::Reply(std::vector<uint8_t> bytes, bool dataBlock,
                                       std::string& note) {
  std::vector<std::string> faults;
  std::vector<ReplyPart> parts;
  if (Chance(faults_.drop)) {
    note += " fault=drop";
    return parts;
  }
  // XOR with 0x5A always changes the byte, so the block goes out with a wrong checksum.
  if (dataBlock && bytes.size() >= 2 && Chance(faults_.corrupt)) {
    bytes[bytes.size() - 2] ^= 0x5A;
    faults.push_back("corrupt");
  }
  // Junk follows the reply; a split falls inside the reply itself, so that the first part is
  // never an answer the programmer could take and act on before the rest arrives.
  std::vector<uint8_t> junk;
  if (Chance(faults_.junk)) {
    const int n = std::uniform_int_distribution<int>(1, 4)(rng_);
    for (int i = 0; i < n; ++i)
      junk.push_back(static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 255)(rng_)));
    faults.push_back("junk");
  }
  if (bytes.size() >= 2 && Chance(faults_.split)) {
    // The cut falls between 1 and size-1, so both parts hold bytes: a 22-byte reply cut at 5 goes
    // out as 5 bytes, then 17 bytes splitGapMs later.
    const size_t at = std::uniform_int_distribution<size_t>(1, bytes.size() - 1)(rng_);
    parts.push_back(
        {0, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(at))});
    parts.push_back({faults_.splitGapMs,
                     std::vector<uint8_t>(bytes.begin() + static_cast<long>(at), bytes.end())});
    faults.push_back("split");
  } else {
    parts.push_back({0, std::move(bytes)});
  }
  // Junk goes on the last part, so it trails the whole reply, split or not.
  parts.back().bytes.insert(parts.back().bytes.end(), junk.begin(), junk.end());
  if (!faults.empty()) {
    note += " fault=";
    for (size_t i = 0; i < faults.size(); ++i) note += (i ? "," : "") + faults[i];
  }
  return parts;
}

std::vector<ReplyPart> SimRadio::Handle(const std::vector<uint8_t>& frame) {
  std::string line;
  std::vector<uint8_t> reply;
  bool dataBlock = false;
  bool counts = false;
  const uint8_t kind = frame[0];
  bool lastBlock = false;

  // A radio that hangs in the middle of a transfer: block frames go unanswered from here on.
  const bool block = kind == kReadLetter || kind == kHeaderUpper || kind == kHeaderLower;
  // Held frames return before dataBlocks_ is counted, so once one block frame is held, every later
  // one in the session is held too. The closing frame is not a block and is still answered.
  held_ = block && programming_ && faults_.holdAfter >= 0 && dataBlocks_ >= faults_.holdAfter;
  if (held_) {
    if (journal)
      journal(std::string("frame=") + (kind == kReadLetter ? "read" : "write") +
              " addr=" + Hex4((frame[1] << 8) | frame[2]) + " held=1");
    return {};
  }

  if (kind == 'P') {
    line = "frame=handshake";
    programming_ = true;
    reply.assign(kHandshakeAnswer.begin(), kHandshakeAnswer.end());
  } else if (kind == 'E') {
    line = "frame=end";
    const bool wasLast = lastBlockDone_;
    programming_ = false;
    if (onClosing) onClosing();
    if (!(faults_.noEndAck && wasLast)) reply = {kAck};
    if (faults_.noEndAck && wasLast) line += " final=1";
  } else if (kind == kIdentRequest) {
    line = "frame=ident";
    if (programming_) {
      reply.push_back(kIdentLetter);
      // The identity answer is 16 bytes: the letter, the model padded to 7 with 0xFF, the band,
      // the version padded to 4 with 0x00, the features, the status and the ack.
      for (size_t i = 0; i < 7; ++i)
        reply.push_back(i < id_.model.size() ? static_cast<uint8_t>(id_.model[i]) : 0xFF);
      reply.push_back(id_.band);
      for (size_t i = 0; i < 4; ++i)
        reply.push_back(i < id_.version.size() ? static_cast<uint8_t>(id_.version[i]) : 0x00);
      reply.push_back(id_.features);
      reply.push_back(id_.status);
      reply.push_back(kAck);
    }
  } else if (kind == kReadLetter) {
    const unsigned address = (frame[1] << 8) | frame[2];
    const unsigned length = frame[3];
    line = "frame=read addr=" + Hex4(address);
    // Example: address 0x3FF0 with length 16 ends exactly at 0x4000 and is served; with length 17
    // the read gets no answer.
    if (programming_ && address + length <= kMemorySize) {
      uint8_t header = kHeaderUpper;
      if (lowerHeaders_ && address != kCalibrationAddress &&
          (address == kLowerHeaderSingle || address >= kLowerHeaderFrom))
        header = kHeaderLower;
      reply = DataBlockFrame(header, static_cast<uint16_t>(address),
                             ConstBytes(memory_.data() + address, length));
      line += std::string(" header=") + static_cast<char>(header);
      dataBlock = true;
      counts = true;
      lastBlock = IsLastBlock(address);
    }
  } else {  // write block
    const unsigned address = (frame[1] << 8) | frame[2];
    const size_t length = frame[3];
    line = "frame=write addr=" + Hex4(address) + " header=" + static_cast<char>(kind);
    // This is only a journal mark; storing the block below does not depend on it.
    if (address < 0x0100 || address == kCalibrationAddress) line += " protected=1";
    if (programming_) {
      const ConstBytes data(frame.data() + 4, length);
      const bool good = frame.back() == kAck &&
                        frame[4 + length] == BlockChecksum(static_cast<uint16_t>(address), data) &&
                        address + length <= kMemorySize;
      // Refused blocks also count toward the pull and hold faults.
      counts = true;
      lastBlock = IsLastBlock(static_cast<unsigned>(address));
      if (!good) {
        reply = {kRefuse};
        line += " bad=checksum";
      } else if (Chance(faults_.refuse)) {
        reply = {kRefuse};
        line += " fault=refuse";
      } else {
        std::copy(data.begin(), data.end(), memory_.begin() + static_cast<long>(address));
        reply = {kAck};
      }
    }
  }
  // Every other frame sets or clears the flag, so only a closing frame right after the last block
  // finds it set for noEndAck.
  if (kind != 'E') lastBlockDone_ = lastBlock;

  std::vector<ReplyPart> parts;
  if (faults_.silent || reply.empty()) {
    line += " reply=none";
  } else {
    line += " reply=" + std::to_string(reply.size());
    // Reply may still drop the answer, leaving no parts and only a fault=drop note.
    parts = Reply(std::move(reply), dataBlock, line);
  }
  if (counts) {
    ++dataBlocks_;
    // Example: with pullAfter 3, the third counted block is still answered, because Feed tested
    // pulled_ before calling Handle. From the next frame on, nothing is answered.
    if (faults_.pullAfter >= 0 && dataBlocks_ >= faults_.pullAfter) {
      pulled_ = true;
      line += " pulled=1";
    }
  }
  if (journal) journal(line);
  return parts;
}

}  // namespace kvx::sim
