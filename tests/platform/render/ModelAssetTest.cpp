/*
 * Builds a small glTF binary in memory and checks how it becomes a ModelAsset and how a Model
 * component plays its clip. Sample holds a JSON document and a byte buffer that must agree with
 * each other; its Parse wraps both through Glb and hands the bytes to ModelAsset::Parse. The
 * refusal cases damage a fresh Sample before parsing and compare the error's file, entry and rule
 * word for word. ModelFixture puts the same parsed asset on a component inside an Engine, and its
 * test is one sequence in which playback time and pose carry over from step to step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Model.h"
#include "platform/render/ModelAsset.h"

using namespace platform;

namespace {

// A .glb of the given document and binary chunk.
std::vector<unsigned char> Glb(const nlohmann::json& document,
                               const std::vector<unsigned char>& bin) {
  // glTF chunks must end on 4-byte boundaries. Spaces keep the padded text valid JSON, while the
  // binary chunk below is filled with zeros.
  std::string text = document.dump();
  while (text.size() % 4 != 0) {
    text += ' ';
  }
  std::vector<unsigned char> padded = bin;
  while (padded.size() % 4 != 0) {
    padded.push_back(0);
  }
  std::vector<unsigned char> out;
  // Writes the lowest byte first, whatever the host's byte order, because the glb header and chunk
  // headers are little-endian.
  const auto word = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
  };
  word(0x46546C67);
  word(2);
  // The total covers the 12-byte file header, an 8-byte header per chunk and the padded contents.
  // Sample's 100 buffer bytes therefore add 108; an empty buffer adds nothing, since its chunk is
  // left out below.
  word(static_cast<std::uint32_t>(12 + 8 + text.size() + (padded.empty() ? 0 : 8 + padded.size())));
  word(static_cast<std::uint32_t>(text.size()));
  word(0x4E4F534A);
  out.insert(out.end(), text.begin(), text.end());
  if (!padded.empty()) {
    word(static_cast<std::uint32_t>(padded.size()));
    word(0x004E4942);
    out.insert(out.end(), padded.begin(), padded.end());
  }
  return out;
}

// Appends the raw 4 bytes of each float, so nine floats take 36 bytes. The offsets noted in Sample
// follow from this and from the order of the calls.
void PutFloats(std::vector<unsigned char>& bin, std::initializer_list<float> values) {
  for (float v : values) {
    unsigned char bytes[4];
    std::memcpy(bytes, &v, 4);
    bin.insert(bin.end(), bytes, bytes + 4);
  }
}

// One triangle on a child node "Arm" of "Body", and a clip "swing" turning Arm a quarter about
// z at t = 1 (glTF axes) and moving Body up by 1 at t = 1.
struct Sample {
  // Both members stay open to change until Parse is called, which is how the refusal cases spoil a
  // valid model.
  nlohmann::json doc;
  std::vector<unsigned char> bin;

  Sample() {
    PutFloats(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0});                   // positions, 0..35
    PutFloats(bin, {0, 1});                                        // times, 36..43
    PutFloats(bin, {0, 0, 0, 1, 0, 0, 0.70710678f, 0.70710678f});  // rotations, 44..75
    PutFloats(bin, {0, 0, 0, 0, 1, 0});                            // translations, 76..99
    // The views repeat the byte ranges laid out above, so a change to the PutFloats calls must be
    // carried into the offsets and lengths here. Accessor 1, the key times, is the input of both
    // samplers. The primitive gives neither indices nor normals, so those the tests read come from
    // the parser.
    doc = {{"asset", {{"version", "2.0"}}},
           {"buffers", {{{"byteLength", bin.size()}}}},
           {"bufferViews",
            {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
             {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 8}},
             {{"buffer", 0}, {"byteOffset", 44}, {"byteLength", 32}},
             {{"buffer", 0}, {"byteOffset", 76}, {"byteLength", 24}}}},
           {"accessors",
            {{{"bufferView", 0},
              {"componentType", 5126},
              {"count", 3},
              {"type", "VEC3"},
              {"min", {0, 0, 0}},
              {"max", {1, 1, 0}}},
             {{"bufferView", 1},
              {"componentType", 5126},
              {"count", 2},
              {"type", "SCALAR"},
              {"min", {0}},
              {"max", {1}}},
             {{"bufferView", 2}, {"componentType", 5126}, {"count", 2}, {"type", "VEC4"}},
             {{"bufferView", 3}, {"componentType", 5126}, {"count", 2}, {"type", "VEC3"}}}},
           {"meshes", {{{"name", "tri"}, {"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}},
           {"nodes",
            {{{"name", "Body"}, {"children", {1}}},
             {{"name", "Arm"}, {"translation", {1, 0, 0}}, {"mesh", 0}}}},
           {"scenes", {{{"nodes", {0}}}}},
           {"scene", 0},
           {"animations",
            {{{"name", "swing"},
              {"samplers", {{{"input", 1}, {"output", 2}}, {{"input", 1}, {"output", 3}}}},
              {"channels",
               {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}},
                {{"sampler", 1}, {"target", {{"node", 0}, {"path", "translation"}}}}}}}}}};
  }
  // Serialises the current document anew on every call. The path matters as well: the tests expect
  // the model name "sample" and the error's file from it.
  [[nodiscard]] AssetResult<ModelAsset> Parse() const {
    return ModelAsset::Parse(Glb(doc, bin), "models/sample.glb");
  }
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

}  // namespace

TEST(ModelAssetTest, ReadsNodesMeshesAndClipsMirroredIntoTheEngineSpace) {
  const auto model = Sample().Parse();
  ASSERT_TRUE(model) << model.error->Message();
  const ModelAsset& m = *model.value;
  EXPECT_EQ(m.name, "sample");
  ASSERT_EQ(m.nodes.size(), 2u);
  EXPECT_EQ(m.nodes[1].parent, 0);
  EXPECT_EQ(m.FindNode("Arm"), 1);
  // glTF's +x is the engine's -x.
  ExpectNear(m.nodes[1].rest.translation, {-1, 0, 0});
  ASSERT_EQ(m.meshes.size(), 1u);
  ExpectNear(m.meshes[0].vertices[1].position, {-1, 0, 0});
  // The triangle faces glTF's +z (counter-clockwise there); mirrored, its normal still does
  // and its corners turn the other way round.
  const auto& v = m.meshes[0].vertices;
  const auto& i = m.meshes[0].indices;
  // Mirrored, the corners are (0,0,0), (-1,0,0) and (0,1,0). Taken in their original order the
  // cross product's z would be -1; with the winding reversed it is +1.
  const glm::vec3 n =
      glm::cross(v[i[1]].position - v[i[0]].position, v[i[2]].position - v[i[0]].position);
  EXPECT_GT(n.z, 0.0f);
  ExpectNear(v[0].normal, {0, 0, 1});
  EXPECT_EQ(m.FindClip("swing"), 0);
  EXPECT_FLOAT_EQ(m.clips[0].duration, 1.0f);
  EXPECT_EQ(m.TriangleCount(), 1u);
}

TEST(ModelAssetTest, SamplesClipsBetweenKeysAndLoopsOrHolds) {
  const auto model = Sample().Parse();
  ASSERT_TRUE(model);
  const ModelAsset& m = *model.value;
  std::vector<NodePose> pose;
  std::vector<glm::mat4> world;
  struct Case {
    float time;
    bool loop;
    float bodyY;
  };
  // Body rises from 0 to 1 over one second. Without looping, time 3 holds the last key and time -1
  // the first; with looping, 1.25 wraps to 0.25.
  for (const Case c : {Case{0.5f, false, 0.5f}, Case{3.0f, false, 1.0f}, Case{1.25f, true, 0.25f},
                       Case{-1.0f, false, 0.0f}}) {
    m.Sample(m.clips[0], c.time, c.loop, pose);
    EXPECT_NEAR(pose[0].translation.y, c.bodyY, 1e-4f) << c.time;
  }
  // At the end the arm is turned a quarter about z: glTF's turn of +x toward +y is, in the
  // engine's mirrored space, -x toward +y; the arm's own point (1, 0, 0) in the engine's
  // space (-1, 0, 0) from its joint at (-1, 1, 0).
  m.Sample(m.clips[0], 1.0f, false, pose);
  // Sample yields poses relative to the parent, and ModelSpace chains them. Body's (0, 1, 0) plus
  // Arm's rest offset (-1, 0, 0) puts the joint at (-1, 1, 0); the quarter turn takes (-1, 0, 0)
  // to (0, 1, 0), which gives (-1, 2, 0).
  m.ModelSpace(pose, world);
  ExpectNear(glm::vec3(world[1][3]), {-1, 1, 0});
  ExpectNear(glm::vec3(world[1] * glm::vec4(-1, 0, 0, 1)), {-1, 2, 0});
}

TEST(ModelAssetTest, RefusesBrokenModelsNamingTheEntryAndTheRule) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*spoil)(Sample&);
    const char* entry;
    const char* rule;
  };
  // Each case breaks one thing. Count 4 needs 48 bytes of a 36-byte view, and the case without a
  // mesh keeps the mesh list but removes the node's reference to it.
  const Case cases[] = {
      {"not triangles", [](Sample& s) { s.doc["meshes"][0]["primitives"][0]["mode"] = 1; },
       "/meshes/0/primitives/0 (tri)", "a primitive must be a list of triangles (mode 4)"},
      {"no position",
       [](Sample& s) {
         s.doc["meshes"][0]["primitives"][0]["attributes"] = {{"NORMAL", 0}};
       },
       "/meshes/0/primitives/0 (tri)", "a primitive needs POSITION"},
      {"past its buffer", [](Sample& s) { s.doc["accessors"][0]["count"] = 4; },
       "/meshes/0/primitives/0 (tri)", "POSITION: accessor 0 reaches past its buffer"},
      {"clip without name", [](Sample& s) { s.doc["animations"][0].erase("name"); },
       "/animations/0", "a clip needs a name"},
      {"clip twice", [](Sample& s) { s.doc["animations"].push_back(s.doc["animations"][0]); },
       "/animations/1 (swing)", "the clip is named twice"},
      {"weights",
       [](Sample& s) { s.doc["animations"][0]["channels"][0]["target"]["path"] = "weights"; },
       "/animations/0/channels/0 (swing)", "path \"weights\" is not supported"},
      {"node twice",
       [](Sample& s) {
         // Arm is already a child of Body, so listing it as a root as well makes it reachable
         // twice.
         s.doc["scenes"][0]["nodes"] = {0, 1};
       },
       "/nodes/1 (Arm)", "a node may sit in one place of the tree only"},
      {"no mesh", [](Sample& s) { s.doc["nodes"][1].erase("mesh"); }, "/meshes",
       "a model's scene needs at least one mesh"},
  };
  for (const Case& c : cases) {
    // A new Sample per case keeps one case's damage out of the next.
    Sample sample;
    c.spoil(sample);
    const auto model = sample.Parse();
    ASSERT_FALSE(model) << c.what;
    EXPECT_EQ(model.error->file, "models/sample.glb") << c.what;
    EXPECT_EQ(model.error->entry, c.entry) << c.what;
    EXPECT_EQ(model.error->rule, c.rule) << c.what;
  }
}

TEST(ModelAssetTest, RefusesWhatIsNoGlbOrTooLarge) {
  const std::vector<unsigned char> text = {'n', 'o', 'p', 'e'};
  const auto junk = ModelAsset::Parse(text, "models/junk.glb");
  ASSERT_FALSE(junk);
  // Finding the prefix at position 0 leaves the detail after the colon free to vary.
  EXPECT_EQ(junk.error->rule.rfind("not a glTF 2.0 binary: ", 0), 0u) << junk.error->rule;
  // One byte over the limit. Zeros are no glb either, so getting the size rule shows that size is
  // judged ahead of format.
  const std::vector<unsigned char> huge(kMaxModelBytes + 1, 0);
  const auto large = ModelAsset::Parse(huge, "models/huge.glb");
  ASSERT_FALSE(large);
  EXPECT_EQ(large.error->rule, "a model may be at most 4194304 bytes");
  const auto missing = ModelAsset::Load("no/such/model.glb");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error->Message(), "no/such/model.glb: cannot be read");
}

TEST(ModelAssetTest, TheShippedModelsLoad) {
  const auto library = ModelLibrary::Load(std::filesystem::path(SNIPER_ASSETS_DIR) / "models");
  ASSERT_TRUE(library) << library.error->Message();
  // A lower bound, so adding models does not break the test.
  EXPECT_GE(library.value->Size(), 7u);
  for (const char* name : {"figure_rebel", "figure_sniper", "figure_heavy"}) {
    const auto model = library.value->Find(name);
    ASSERT_TRUE(model) << name;
    EXPECT_GE(model->FindNode("HeadPoint"), 0) << name;
    EXPECT_LE(model->TriangleCount(), 2000u) << name;
  }
  EXPECT_EQ(library.value->Find("figure_nobody"), nullptr);
}

struct ModelFixture : ::testing::Test {
  Engine engine;
  // Members are initialised in declaration order: the object needs the engine, and the component
  // needs the object. Reordering them would use a member before it exists.
  GameObject& object = engine.CreateGameObject("Figure");
  Model& model = object.AddComponent<Model>();

  ModelFixture() {
    auto loaded = Sample().Parse();
    // The parsed asset is moved into shared, read-only ownership, so loaded.value is not to be
    // used afterwards.
    model.asset = std::make_shared<const ModelAsset>(std::move(*loaded.value));
  }
};

TEST_F(ModelFixture, PlaysAdvancesAndBlendsFromThePoseShown) {
  EXPECT_EQ(model.Clip(), "");
  EXPECT_FALSE(model.Play("dance"));
  ASSERT_TRUE(model.Play("swing", false, 0.0f));
  model.Advance(0.5f);
  EXPECT_FLOAT_EQ(model.ClipTime(), 0.5f);
  // Index 0 is Body and column 3 of its matrix is the translation.
  EXPECT_NEAR(model.NodeMatrices()[0][3].y, 0.5f, 1e-4f);
  // Time reaches 1.5, past the clip's one second; as it does not loop, it finishes and holds y at
  // 1.
  model.Advance(1.0f);
  EXPECT_TRUE(model.Finished());
  EXPECT_NEAR(model.NodeMatrices()[0][3].y, 1.0f, 1e-4f);
  // Restarting blends from the held end (y 1) toward the clip's start (y 0) over 0.2 s.
  ASSERT_TRUE(model.Play("swing", false, 0.2f, true));
  // 0.1 of 0.2 s gives equal weights: 0.5 * 1 + 0.5 * 0.1 = 0.55.
  model.Advance(0.1f);
  // Halfway through the blend: the old clip held at 1, the new one at 0.1.
  EXPECT_NEAR(model.NodeMatrices()[0][3].y, 0.55f, 1e-3f);
  // At 0.3 s the blend is over, so the new clip alone sets y to 0.3.
  model.Advance(0.2f);
  EXPECT_NEAR(model.NodeMatrices()[0][3].y, 0.3f, 1e-3f);
  // The world position follows the object.
  object.transform.SetPosition({10, 0, 0});
  // No Advance comes between the move and this query; the object's (10, 0, 0) is added to Body's
  // (0, 0.3, 0).
  ExpectNear(*model.NodePosition("Body"), {10, 0.3f, 0});
  EXPECT_FALSE(model.NodePosition("Tail"));
}
