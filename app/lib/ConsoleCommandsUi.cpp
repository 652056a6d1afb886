/*
 * Reads and drives the game's interface from the console by object path. Reading commands find a
 * widget with WidgetAt and print one of its values or a JSON summary. Input commands go through
 * UiInput, or through SetSlider's own checks, and InputAnswer turns the result into a plain ok or
 * an error that gives the reason. The screen commands report the pixel and canvas sizes together,
 * and setting a size updates the canvas before answering.
 */
#include <nlohmann/json.hpp>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "platform/engine/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiInput.h"

namespace app {

namespace {

// Finds the object named by argument 0 and returns its widget of the requested type, throwing if
// there is none, so callers can use the result at once. The word in `what` serves just the error
// text; the template argument decides what is looked for.
template <class Widget>
Widget& WidgetAt(Console& console, const Args& args, const char* what) {
  platform::GameObject& object = console.ObjectAt(args.Text(0));
  Widget* widget = object.GetComponent<Widget>();
  if (!widget) {
    throw ConsoleError(std::string("no ") + what + " on '" + args.Text(0) + "'");
  }
  return *widget;
}

// A refused input names the object and why, as the pointer would have found it.
Reply InputAnswer(const Args& args, platform::UiInputResult result) {
  // Done is the one result that returns. Every other value throws, so a refused input reaches the
  // console as an error and not as a reply.
  if (result == platform::UiInputResult::Done) {
    return Reply::Ok();
  }
  throw ConsoleError("'" + args.Text(0) + "' " + std::string(platform::UiInputResultText(result)));
}

// The braces and keys are joined by hand, so the two texts must pass through JsonString to be
// quoted. An image without a sprite gives an empty name.
std::string ImageJson(const platform::Image& image) {
  return "{\"color\":" + JsonString(platform::ToHtmlStringRGBA(image.color)) +
         ",\"fill\":" + FloatJson(image.fillAmount()) +
         ",\"sprite\":" + JsonString(image.sprite.name) + "}";
}

// Sets the value directly on the slider, so it makes the checks a player's input would meet
// itself. VALUE is parsed before them, so a malformed number is reported even for a slider that
// takes no input.
Reply SetSlider(Console& console, const Args& args) {
  auto& slider = WidgetAt<platform::Slider>(console, args, "slider");
  float value = args.FiniteFloat(1);
  // The three checks run from the object to the widget to its interactable state, and the first
  // that fails gives the reason. InputAnswer throws for each of them, so SetValue is not reached.
  if (!slider.gameObject().ActiveInHierarchy()) {
    return InputAnswer(args, platform::UiInputResult::Inactive);
  }
  if (!slider.enabled()) {
    return InputAnswer(args, platform::UiInputResult::Disabled);
  }
  if (!slider.IsInteractable()) {
    return InputAnswer(args, platform::UiInputResult::NotInteractable);
  }
  slider.SetValue(value);
  // Reads the slider again instead of echoing the argument, because the slider may settle on
  // another value than the one asked for.
  return Reply::Line(FormatFloat(slider.value()));
}

// Gives both sizes because they are different measures: the canvas is in interface units and may
// be fractional, while the pixels are whole numbers.
std::string ScreenJson(platform::Engine& engine) {
  const platform::Screen& screen = engine.Get<platform::Screen>();
  const glm::vec2 canvas = platform::CanvasSize(engine);
  return "{\"canvas\":[" + FloatJson(canvas.x) + "," + FloatJson(canvas.y) + "],\"pixels\":[" +
         std::to_string(screen.Width()) + "," + std::to_string(screen.Height()) + "]}";
}

// The sides a screen may have, as the window's own limits.
constexpr std::int64_t kMinSide = 64;
// Both limits are inclusive. The refusal in SetScreen spells the two numbers out as text, so a
// change here needs the same change there.
constexpr std::int64_t kMaxSide = 16384;

Reply SetScreen(Console& console, const Args& args) {
  // Both sides are checked before either is used, so a bad HEIGHT leaves the screen as it was. For
  // 1920 by 63 the first side passes and the refusal points at argument 1.
  for (std::size_t i = 0; i < 2; ++i) {
    const std::int64_t side = args.Int(i);
    if (side < kMinSide || side > kMaxSide) {
      throw args.Refuse(i, "a side is 64 to 16384 pixels");
    }
  }
  platform::Engine& engine = console.GetEngine();
  // The range check above guarantees that the 64-bit values fit in an int.
  engine.Get<platform::Screen>().SetResolution(static_cast<int>(args.Int(0)),
                                               static_cast<int>(args.Int(1)));
  // Comes after the new resolution is stored and before ScreenJson reads the canvas, so that the
  // canvas size in the answer belongs to the new screen.
  engine.Get<platform::CanvasScreen>().Follow();
  return Reply::Line(ScreenJson(engine));
}

}  // namespace

void RegisterUiCommands(Console& console) {
  console.Register("text", "PATH", "the string of the object's text widget",
                   [](Console& c, const Args& a) {
                     // Prints the bare string, not JSON, so there are no quotes or escapes around
                     // it.
                     return Reply::Line(WidgetAt<platform::Text>(c, a, "text").text);
                   });
  console.Register("image", "PATH", "the image's colour (#RRGGBBAA), fill and sprite as JSON",
                   [](Console& c, const Args& a) {
                     return Reply::Line(ImageJson(WidgetAt<platform::Image>(c, a, "image")));
                   });
  console.Register(
      "image color", "PATH", "the image's colour, #RRGGBBAA", [](Console& c, const Args& a) {
        // This and the two commands after it print one bare field each, for callers that do not
        // want to take the `image` JSON apart.
        return Reply::Line(
            platform::ToHtmlStringRGBA(WidgetAt<platform::Image>(c, a, "image").color));
      });
  console.Register(
      "image fill", "PATH", "the image's fill amount, 0 to 1", [](Console& c, const Args& a) {
        return Reply::Line(FormatFloat(WidgetAt<platform::Image>(c, a, "image").fillAmount()));
      });
  console.Register("image sprite", "PATH", "the name of the image's sprite (empty for none)",
                   [](Console& c, const Args& a) {
                     return Reply::Line(WidgetAt<platform::Image>(c, a, "image").sprite.name);
                   });
  console.Register("slider", "PATH", "the slider's value", [](Console& c, const Args& a) {
    return Reply::Line(FormatFloat(WidgetAt<platform::Slider>(c, a, "slider").value()));
  });
  console.Register("slider set", "PATH VALUE",
                   "sets the slider as the player would (refused when it takes no input); "
                   "answers the value it took",
                   SetSlider);
  console.Register("toggle", "PATH", "whether the toggle is on", [](Console& c, const Args& a) {
    return Reply::Line(FormatBool(WidgetAt<platform::Toggle>(c, a, "toggle").isOn()));
  });
  console.Register("click", "PATH",
                   "clicks the object as a pointer would; an inactive, disabled or "
                   "non-interactable button refuses and says why",
                   [](Console& c, const Args& a) {
                     platform::GameObject& object = c.ObjectAt(a.Text(0));
                     // Passes the object itself and not a widget found with WidgetAt, so UiInput
                     // decides whether it can be clicked.
                     return InputAnswer(a, c.GetEngine().Get<platform::UiInput>().Click(object));
                   });
  console.Register("drag", "PATH DX DY",
                   "drags the object by a canvas offset from its centre (scroll views, sliders)",
                   [](Console& c, const Args& a) {
                     platform::GameObject& object = c.ObjectAt(a.Text(0));
                     // Braces evaluate in order, so DX is checked before DY; both must be finite
                     // before the drag begins.
                     glm::vec2 offset{a.FiniteFloat(1), a.FiniteFloat(2)};
                     return InputAnswer(
                         a, c.GetEngine().Get<platform::UiInput>().Drag(object, offset));
                   });
  console.Register("screen", "", "the screen's size in pixels and the canvas's in units, as JSON",
                   [](Console& c, const Args&) { return Reply::Line(ScreenJson(c.GetEngine())); });
  console.Register("screen set", "WIDTH HEIGHT",
                   "lays the interface out for a screen of that many pixels (headless; a window "
                   "keeps its own size)",
                   SetScreen);
  console.Register(
      "widget", "PATH", "the object's widgets and their state as JSON",
      [](Console& c, const Args& a) {
        // The -1 keeps the JSON on one line and false leaves non-ASCII text unescaped. The replace
        // handler swaps invalid UTF-8 for the replacement character, where dump would throw by
        // default, so odd text in a widget cannot fail the command.
        return Reply::Line(platform::DescribeWidget(c.ObjectAt(a.Text(0)))
                               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
      });
}

}  // namespace app
