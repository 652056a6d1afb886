#pragma once

// The fixture the engine's tests share: a fresh engine and the journal its Recorders write.
// One definition for every file, since GoogleTest wants one fixture type per suite name. It
// brings in the engine, so only tests of the engine and the layers above it include it.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

namespace testsupport {

using Lines = std::vector<std::string>;

// Records every hook it receives as "<name>.<hook>" into a shared journal.
class Recorder : public platform::Component {
 public:
  Recorder(std::vector<std::string>& journal, std::string name)
      : journal_(journal), name_(std::move(name)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) { journal_.push_back(name_ + "." + hook); }
  std::vector<std::string>& journal_;
  std::string name_;
};

struct EngineFixture : ::testing::Test {
  std::vector<std::string> journal;  // outlives the engine, whose teardown still records
  platform::Engine engine;

  Recorder& Add(platform::GameObject& object, const std::string& name) {
    return object.AddComponent<Recorder>(journal, name);
  }
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

}  // namespace testsupport
