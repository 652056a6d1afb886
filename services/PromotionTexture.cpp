/*
 * Loads PNG pictures into shared textures, rejecting unfit input at the cheapest step that can
 * tell. LoadPromotionPictures lists a folder and calls LoadPromotionPicture per file, which checks
 * the name, reads the bytes and passes them to DecodePromotionPicture. That one tests size,
 * signature and header dimensions in turn before it decodes any pixels. Every refusal travels back
 * as a null texture with a problem text, so one bad picture does not stop the others.
 */
#include "services/PromotionTexture.h"

#include <stb_image.h>

#include <algorithm>
#include <system_error>

#include "platform/base/AssetReader.h"
#include "services/PromotionFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::size_t kExtensionLength = 4;

// Cuts four characters whatever they are: "icon7.png" gives "icon7". The std::min keeps the
// unsigned subtraction from wrapping, so a name shorter than that gives an empty string.
std::string TextureName(std::string_view fileName) {
  return std::string(
      fileName.substr(0, fileName.size() - std::min(fileName.size(), kExtensionLength)));
}

PromotionPictureLoad Refused(std::string problem) { return {nullptr, std::move(problem), false}; }

}  // namespace

std::string PromotionPictureNameProblem(std::string_view name) {
  if (name.empty()) {
    return "picture name is empty";
  }
  if (name.size() > kMaxPromotionPictureNameLength) {
    return "picture name is longer than " + std::to_string(kMaxPromotionPictureNameLength);
  }
  if (name.find_first_of("/\\") != std::string_view::npos) {
    return "picture name holds a path separator";
  }
  if (name.find("..") != std::string_view::npos) {
    return "picture name holds \"..\"";
  }
  // A single dot holds neither a separator nor "..", so it needs a test of its own; it would name
  // the folder itself.
  if (name == ".") {
    return "picture name is \".\"";
  }
  if (!platform::IsAssetName(name)) {
    return "picture name has a character other than letters, digits, '_', '-' and '.'";
  }
  return {};
}

PromotionPictureLoad DecodePromotionPicture(std::string_view bytes, std::string name, fs::path file,
                                            int channels) {
  if (bytes.size() > kMaxPromotionPictureBytes) {
    return Refused("picture is larger than " + std::to_string(kMaxPromotionPictureBytes) +
                   " bytes");
  }
  // Only PNG is taken, so the other decoders of the library never see outside bytes.
  if (!bytes.starts_with(kPngSignature)) {
    return Refused("picture is not a PNG file");
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  // The cast loses nothing, because the size was limited to 2097152 bytes above.
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int fileChannels = 0;
  // The header alone first: a picture too large is refused before any pixel is allocated.
  if (!stbi_info_from_memory(data, length, &width, &height, &fileChannels)) {
    return Refused("picture has no readable PNG header");
  }
  if (width < 1 || height < 1 || width > kMaxPromotionPictureSide ||
      height > kMaxPromotionPictureSide) {
    return Refused("picture is " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels; at most " + std::to_string(kMaxPromotionPictureSide) +
                   " a side are taken");
  }
  // The library converts to the requested channels, while fileChannels only reports what the file
  // had. The buffer size below must therefore use channels: at most 1024 * 1024 * 4 = 4194304
  // bytes.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &fileChannels, channels);
  if (!pixels) {
    const char* why = stbi_failure_reason();
    return Refused(std::string("picture could not be decoded: ") + (why ? why : "unknown"));
  }
  auto texture = std::make_shared<PromotionTexture>();
  texture->name = std::move(name);
  texture->width = width;
  texture->height = height;
  texture->channels = channels;
  texture->pixels.assign(pixels, pixels + static_cast<std::size_t>(width) *
                                              static_cast<std::size_t>(height) *
                                              static_cast<std::size_t>(channels));
  texture->file = std::move(file);
  stbi_image_free(pixels);
  return {std::move(texture), {}, false};
}

PromotionPictureLoad LoadPromotionPicture(const fs::path& folder, std::string_view fileName,
                                          int channels) {
  // Comes before the name is joined to a folder, so a refused name never reaches the file system.
  if (std::string problem = PromotionPictureNameProblem(fileName); !problem.empty()) {
    return Refused(std::move(problem));
  }
  PromotionFileRead read = ReadPromotionFile(folder, fileName, kMaxPromotionPictureBytes);
  // Passes absent on, so the caller can tell a file that is not there from one that was refused.
  if (!read.bytes) {
    return {nullptr, "picture " + read.problem, read.absent};
  }
  return DecodePromotionPicture(*read.bytes, TextureName(fileName), read.resolved, channels);
}

PromotionTextureList LoadPromotionPictures(const fs::path& folder, int channels,
                                           std::vector<std::string>& problems) {
  PromotionTextureList list;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    return list;
  }
  std::vector<std::string> names;
  // The error_code overloads report trouble through ec instead of throwing, and a set ec ends the
  // loop.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The comparison is case-sensitive, so "icon7.PNG" is passed over without a problem line.
    if (it->path().extension() == ".png") {
      names.push_back(name);
    }
  }
  // Names gathered before the error are still loaded below.
  if (ec) {
    problems.push_back(folder.generic_string() + ": folder cannot be listed");
  }
  // Directory order is unspecified; sorting gives the same list order on every run.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    PromotionPictureLoad loaded = LoadPromotionPicture(folder, name, channels);
    if (loaded.texture) {
      list.push_back(std::move(loaded.texture));
    } else {
      problems.push_back(name + ": " + loaded.problem);
    }
  }
  return list;
}
