#pragma once
// Pictures of boxes an editor drew in one drawing pass, each under a key
// that names everything its pixels depend on. Many boxes look alike (a
// song's parts playing the same loop, on lanes of the same colour); the
// first is drawn, the others are copied from it.
#include <memory>
#include <string>
#include <unordered_map>

#include "gui/regions/Rect.h"

namespace velto {

class Canvas;

class BoxPictures {
 public:
  BoxPictures();
  ~BoxPictures();
  BoxPictures(const BoxPictures&) = delete;
  BoxPictures& operator=(const BoxPictures&) = delete;

  void Clear();
  // Copies the key's picture onto the current canvas at the box (pen
  // coordinates, clipped as any drawing); false when there is none.
  bool DrawRemembered(const std::string& key, const Rect& box) const;
  // Keeps what the current canvas shows at the box as the key's picture,
  // when every pixel of the box could be drawn.
  void Remember(const std::string& key, const Rect& box);

 private:
  std::unordered_map<std::string, std::unique_ptr<Canvas>> pictures_;
};

}  // namespace velto
