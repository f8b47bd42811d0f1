/*
 * Starts the graphics layer: it fills in the finalizers of the Graphics, Picture and RGBSurface
 * classes, registers their property rows and Picture's IndexedImage method, and passes the
 * application's script code on to the font cache. Each property row names a getter, an optional
 * setter and a parameter; the shared accessors use that parameter to tell rows apart, such as a
 * style bit or a page field index.
 */
#include "graphics_classes.h"

#include "font_cache.h"
#include "font_names.h"
#include "graphics_object.h"
#include "picture_object.h"
#include "rgb_surface.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

namespace quil {

namespace {

// Deleting the context also deletes the surface when the context owns it; the field is cleared so
// nothing reaches the freed context.
void __cdecl finalizeGraphics(Object* o, ClassRecord*) {
  GraphicsObject* g = asGraphics(o);
  delete g->context;
  g->context = nullptr;
}

// A Graphics that outlives its picture no longer draws: its context is
// detached before the image goes.
void __cdecl finalizePicture(Object* o, ClassRecord*) {
  PictureObject* p = asPicture(o);
  unlockObject(p->mask);
  p->mask = nullptr;
  // Detaching comes before the unlock, so a Graphics still referenced elsewhere stops drawing
  // before the image below is released.
  if (p->graphics) {
    detachGraphics(p->graphics);
    unlockObject(p->graphics);
    p->graphics = nullptr;
  }
  if (p->image) p->image->release();
  p->image = nullptr;
}

struct Row {
  const char* name;
  const char* type;
  CodeAddress getter;
  CodeAddress setter;
  uint32_t parameter;
};

#define F(name) reinterpret_cast<CodeAddress>(&name)

// Bold, Italic and Underline share one getter and one setter, told apart by the style bit in the
// parameter. The page rows use 0, 1 and 2 to pick copies, first page and last page, and no setter
// is registered for them.
const Row kGraphicsRows[] = {
    {"ForeColor", "Color", F(graphicsForeColorGetter), F(graphicsForeColorSetter), 0},
    {"Width", "Integer", F(graphicsWidthGetter), nullptr, 0},
    {"Height", "Integer", F(graphicsHeightGetter), nullptr, 0},
    {"TextFont", "String", F(graphicsTextFontGetter), F(graphicsTextFontSetter), 0},
    {"TextSize", "Integer", F(graphicsTextSizeGetter), F(graphicsTextSizeSetter), 0},
    {"Bold", "Boolean", F(graphicsStyleGetter), F(graphicsStyleSetter), kStyleBold},
    {"Italic", "Boolean", F(graphicsStyleGetter), F(graphicsStyleSetter), kStyleItalic},
    {"Underline", "Boolean", F(graphicsStyleGetter), F(graphicsStyleSetter), kStyleUnderline},
    {"PenWidth", "Integer", F(graphicsPenWidthGetter), F(graphicsPenWidthSetter), 0},
    {"PenHeight", "Integer", F(graphicsPenHeightGetter), F(graphicsPenHeightSetter), 0},
    {"Copies", "Integer", F(graphicsPageFieldGetter), nullptr, 0},
    {"FirstPage", "Integer", F(graphicsPageFieldGetter), nullptr, 1},
    {"LastPage", "Integer", F(graphicsPageFieldGetter), nullptr, 2},
};

const Row kPictureRows[] = {
    {"Width", "Integer", F(pictureWidthGetter), nullptr, 0},
    {"Height", "Integer", F(pictureHeightGetter), nullptr, 0},
    {"Graphics", "Graphics", F(pictureGraphicsGetter), nullptr, 0},
    {"Transparent", "Integer", F(pictureTransparentGetter), F(pictureTransparentSetter), 0},
    {"RGBSurface", "RGBSurface", F(pictureRGBSurfaceGetter), nullptr, 0},
    {"ImageCount", "Integer", F(pictureImageCountGetter), nullptr, 0},
    {"Mask", "Picture", F(pictureMaskGetter), nullptr, 0},
};

template <size_t N>
void addRows(const char* className, const Row (&rows)[N]) {
  ClassRecord* c = findBuiltInClass(className);
  for (const Row& r : rows)
    addBuiltInProperty(c, r.name, r.type, 0, r.getter, r.setter, r.parameter);
}

}  // namespace

void startGraphics() {
  static bool done = false;
  if (done) return;
  done = true;
  // Classes are registered first so that every findBuiltInClass call below finds its class.
  registerBuiltInClasses();
  findBuiltInClass("Graphics")->finalizer = F(finalizeGraphics);
  findBuiltInClass("Picture")->finalizer = F(finalizePicture);
  findBuiltInClass("RGBSurface")->finalizer = F(finalizeRGBSurface);
  addRows("Graphics", kGraphicsRows);
  addRows("Picture", kPictureRows);
  addBuiltInMethod(findBuiltInClass("Picture"), "IndexedImage", F(pictureIndexedImage));
}

void setGraphicsScriptCode(uint32_t scriptCode) {
  // Unknown script codes give the default set; only fonts made after this call use the new set.
  setFontCharacterSet(characterSetForScript(scriptCode));
}

}  // namespace quil
