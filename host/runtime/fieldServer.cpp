/*
 * Serves a module's field service calls as the registered provider during one render. beginCall
 * opens a call. getField copies a source picture into a Served record whose FieldImage points at
 * that copy. putField and freeImage mark records as given back. endCall takes the put field as
 * output and keeps records still out. takeOutput then moves that output picture out. Misuse goes
 * to violation.
 */
#include "host/runtime/fieldServer.h"

namespace vxhost {

FieldServer::FieldServer() {
  provider_ = {this, &FieldServer::getField, &FieldServer::putField, &FieldServer::freeImage};
  opSetFieldProvider(&provider_);
}

FieldServer::~FieldServer() {
  // Clears the registration only while it is still this server's, so another server registered
  // later stays in place.
  if (opFieldProvider() == &provider_) opSetFieldProvider(nullptr);
}

void FieldServer::serve(InputSource source, int32_t inputCount, const FieldArea& area) {
  source_ = std::move(source);
  inputCount_ = inputCount;
  area_ = area;
}

void FieldServer::beginCall() {
  served_.clear();
  // An output not taken after the previous call is dropped here.
  output_.reset();
  inCall_ = true;
}

void FieldServer::endCall() {
  inCall_ = false;
  for (auto& s : served_) {
    if (s->state == State::kOut) {
      violation("field of input " + std::to_string(s->input) + " kept after the call returned");
      // The module may still write into it: keep its memory alive.
      kept_.push_back(std::move(s));
    } else if (s->state == State::kPut && !output_) {
      // Only the first put record becomes output; putField already refuses a second.
      output_ = std::move(s);
    }
  }
  served_.clear();
}

bool FieldServer::takeOutput(Picture* output) {
  if (!output_) return false;
  *output = std::move(output_->picture);
  output_.reset();
  return true;
}

FieldImage* FieldServer::getField(void* self, int32_t input, int32_t fieldIndex) {
  auto* server = static_cast<FieldServer*>(self);
  if (!server->inCall_) {
    server->violation("opGetField called outside a render");
    return nullptr;
  }
  if (input < 0 || input >= server->inputCount_) {
    server->violation("opGetField asked for input " + std::to_string(input) +
                      " of an operator with " + std::to_string(server->inputCount_));
    return nullptr;
  }
  // A negative index gets null without asking the source.
  const Picture* picture = fieldIndex < 0 ? nullptr : server->source_(input, fieldIndex);
  if (!picture) return nullptr;
  // Each record lives on the heap, so the FieldImage pointer handed out stays valid as served_
  // grows.
  auto served = std::make_unique<Served>();
  // The module gets its own copy of the bytes, so its writes never reach the source's picture.
  served->picture = *picture;
  served->input = input;
  FieldImage& f = served->field;
  f.data = served->picture.bytes.data();
  f.width = static_cast<int16_t>(picture->width);
  f.height = static_cast<int16_t>(picture->height);
  f.areaX = static_cast<int16_t>(server->area_.x);
  f.areaY = static_cast<int16_t>(server->area_.y);
  f.areaWidth = static_cast<int16_t>(server->area_.width);
  f.areaHeight = static_cast<int16_t>(server->area_.height);
  server->served_.push_back(std::move(served));
  return &f;
}

// Finds the record by the address of its FieldImage. A pointer already given back, or one never
// handed out, is reported and yields null.
FieldServer::Served* FieldServer::giveBack(FieldImage* field, const char* service, State state) {
  for (auto& s : served_) {
    if (&s->field != field) continue;
    if (s->state != State::kOut) {
      violation(std::string(service) + " of a field of input " + std::to_string(s->input) +
                " already given back");
      return nullptr;
    }
    s->state = state;
    return s.get();
  }
  violation(std::string(service) + " of a pointer never handed out");
  return nullptr;
}

int32_t FieldServer::putField(void* self, FieldImage* field) {
  auto* server = static_cast<FieldServer*>(self);
  for (auto& s : server->served_) {
    // For example, if A was put and then B is put, B is marked freed and -1 is returned, while A
    // stays the output.
    if (s->state == State::kPut && &s->field != field) {
      server->violation("opPutField called twice in one render");
      server->giveBack(field, "opPutField", State::kFreed);
      return -1;
    }
  }
  return server->giveBack(field, "opPutField", State::kPut) ? 0 : -1;
}

void FieldServer::freeImage(void* self, FieldImage* field) {
  static_cast<FieldServer*>(self)->giveBack(field, "opFreeImage", State::kFreed);
}

}  // namespace vxhost
