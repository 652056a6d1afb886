/*
 * Registers the console commands that inspect the scene graph and switch scenes. Each handler
 * reaches the engine through the Console it is given and keeps no state between calls. Object
 * commands resolve a path through ObjectAt, except "exists", which uses Find so that a missing
 * object becomes an answer. Lists and object summaries go back as a single line of JSON.
 */
#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "platform/engine/Engine.h"

namespace app {

namespace {

// Objects already being destroyed are skipped, so the list can be shorter than the vector passed
// in. Objects that share a name each keep their own entry.
std::string NameList(const std::vector<platform::GameObject*>& objects) {
  std::vector<std::string> names;
  for (const platform::GameObject* o : objects) {
    if (!o->IsDestroying()) {
      names.push_back(o->Name());
    }
  }
  return JsonList(names);
}

// Builds the readable list for LoadScene's error text, not JSON: scenes A and B give "A, B", and
// no scenes give an empty string.
std::string SceneList(Console& console) {
  std::string list;
  for (const std::string& name : console.GetEngine().GetScenes().SceneNames()) {
    list += (list.empty() ? "" : ", ") + name;
  }
  return list;
}

Reply LoadScene(Console& console, const Args& args) {
  platform::SceneManager& scenes = console.GetEngine().GetScenes();
  const std::string& name = args.Text(0);
  // Checked before loading, so an unknown name leaves the current scene in place and the error
  // lists the names that would work.
  if (!scenes.HasScene(name)) {
    throw ConsoleError("no scene '" + name + "' (scenes: " + SceneList(console) + ")");
  }
  scenes.LoadSceneNow(name);
  // The answer is read back from the manager after the load instead of echoing the argument.
  return Reply::Line(scenes.ActiveSceneName());
}

Reply Children(Console& console, const Args& args) {
  // Without a path there is no parent object to ask, so the engine's root objects stand in for the
  // children.
  if (!args.Has(0)) {
    return Reply::Line(NameList(console.GetEngine().Roots()));
  }
  return Reply::Line(NameList(console.ObjectAt(args.Text(0)).Children()));
}

Reply Describe(Console& console, const Args& args) {
  const platform::GameObject& o = console.ObjectAt(args.Text(0));
  // Name, path and tag go through JsonString because they are free text; the flags and numbers are
  // written bare. "active" takes the parents into account, while "activeSelf" is the object's own
  // flag.
  return Reply::Line("{\"name\":" + JsonString(o.Name()) + ",\"path\":" + JsonString(o.Path()) +
                     ",\"active\":" + FormatBool(o.ActiveInHierarchy()) +
                     ",\"activeSelf\":" + FormatBool(o.ActiveSelf()) +
                     ",\"tag\":" + JsonString(o.Tag()) + ",\"layer\":" + std::to_string(o.Layer()) +
                     ",\"children\":" + std::to_string(o.ChildCount()) + "}");
}

}  // namespace

void RegisterSceneCommands(Console& console) {
  console.Register("scene", "", "the active scene's name", [](Console& c, const Args&) {
    return Reply::Line(c.GetEngine().GetScenes().ActiveSceneName());
  });
  console.Register("scene load", "NAME", "replaces the scene with NAME now", LoadScene);
  console.Register("scene list", "", "the registered scene names as JSON",
                   [](Console& c, const Args&) {
                     return Reply::Line(JsonList(c.GetEngine().GetScenes().SceneNames()));
                   });
  console.Register("children", "[PATH]",
                   "the names of the object's children as JSON (the scene roots without PATH)",
                   Children);
  console.Register("exists", "PATH", "whether an object is at PATH", [](Console& c, const Args& a) {
    // Find's null result is turned into false here.
    return Reply::Line(FormatBool(c.GetEngine().Find(a.Text(0)) != nullptr));
  });
  console.Register("active", "PATH", "whether the object is active in the hierarchy",
                   [](Console& c, const Args& a) {
                     return Reply::Line(FormatBool(c.ObjectAt(a.Text(0)).ActiveInHierarchy()));
                   });
  console.Register("object", "PATH", "the object's name, path, activity, tag, layer as JSON",
                   Describe);
}

}  // namespace app
