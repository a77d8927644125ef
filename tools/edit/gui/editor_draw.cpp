// Drawing ImGui's lists with SDL's software renderer: rectangles as blits and fills, the rest as triangles, clipped
// to the part of the window that changed.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "edit/gui/editor_app.h"

namespace tavik::edit::gui {

namespace {

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out;
  if (SDL_IntersectRect(&a, &b, &out) == SDL_FALSE) return SDL_Rect{0, 0, 0, 0};
  return out;
}

// The triangles waiting to be drawn in one call, in the order ImGui gave them.
struct Triangles {
  std::vector<SDL_Vertex> Vertices;
  SDL_Texture* Texture = nullptr;
  void Flush(SDL_Renderer* r) {
    if (!Vertices.empty()) {
      SDL_RenderGeometry(r, Texture, Vertices.data(), static_cast<int>(Vertices.size()), nullptr, 0);
    }
    Vertices.clear();
  }
};

SDL_Vertex ToVertex(const ImDrawVert& v) {
  SDL_Vertex out;
  out.position = SDL_FPoint{v.pos.x, v.pos.y};
  out.color = SDL_Color{static_cast<Uint8>(v.col >> IM_COL32_R_SHIFT), static_cast<Uint8>(v.col >> IM_COL32_G_SHIFT),
                        static_cast<Uint8>(v.col >> IM_COL32_B_SHIFT), static_cast<Uint8>(v.col >> IM_COL32_A_SHIFT)};
  out.tex_coord = SDL_FPoint{v.uv.x, v.uv.y};
  return out;
}

// ImGui writes a rectangle as corners top left, top right, bottom right, bottom left and the triangles (0 1 2)
// (0 2 3), one colour throughout; true with the four corners when these six indices are one.
bool IsRectangle(const ImDrawVert* vertices, const ImDrawIdx* idx, const ImDrawVert*& a, const ImDrawVert*& c) {
  if (idx[3] != idx[0] || idx[4] != idx[2]) return false;
  const ImDrawVert& v0 = vertices[idx[0]];
  const ImDrawVert& v1 = vertices[idx[1]];
  const ImDrawVert& v2 = vertices[idx[2]];
  const ImDrawVert& v3 = vertices[idx[5]];
  if (v0.col != v1.col || v0.col != v2.col || v0.col != v3.col) return false;
  if (v0.pos.y != v1.pos.y || v1.pos.x != v2.pos.x || v2.pos.y != v3.pos.y || v3.pos.x != v0.pos.x) return false;
  if (v0.uv.y != v1.uv.y || v1.uv.x != v2.uv.x || v2.uv.y != v3.uv.y || v3.uv.x != v0.uv.x) return false;
  if (v0.pos.x >= v2.pos.x || v0.pos.y >= v2.pos.y) return false;
  a = &v0;
  c = &v2;
  return true;
}

// The window's own pixels, where one colour's triangles are filled straight: SDL's software geometry samples and
// interpolates every pixel, which was most of a frame's time for the map's filled circles.
struct Pixels {
  uint8_t* Data = nullptr;
  int Pitch = 0;
  int RedShift = 16, GreenShift = 8, BlueShift = 0;
};

// Fills the pixels whose centres lie inside the triangle (a shared edge belongs to one side only, so the fans
// ImGui makes of a circle blend no pixel twice), blended by alpha.
void FillTriangle(const Pixels& p, const SDL_Rect& clip, const ImDrawVert& a, const ImDrawVert& b,
                  const ImDrawVert& c) {
  const ImDrawVert* v[3] = {&a, &b, &c};
  std::sort(v, v + 3, [](const ImDrawVert* l, const ImDrawVert* m) { return l->pos.y < m->pos.y; });
  const float top = v[0]->pos.y, bottom = v[2]->pos.y;
  const int yStart = std::max(clip.y, static_cast<int>(std::ceil(top - 0.5f)));
  const int yEnd = std::min(clip.y + clip.h, static_cast<int>(std::ceil(bottom - 0.5f)));
  const uint32_t col = a.col;
  const uint32_t alpha = (col >> IM_COL32_A_SHIFT) & 0xFF;
  if (alpha == 0 || yStart >= yEnd) return;
  const uint32_t red = ((col >> IM_COL32_R_SHIFT) & 0xFF) * alpha, green = ((col >> IM_COL32_G_SHIFT) & 0xFF) * alpha,
                 blue = ((col >> IM_COL32_B_SHIFT) & 0xFF) * alpha, keep = 255 - alpha;
  // x on the edge from e0 to e1 (e0 above e1) at height y.
  auto edgeX = [](const ImDrawVert* e0, const ImDrawVert* e1, float y) {
    return e0->pos.x + (e1->pos.x - e0->pos.x) * (y - e0->pos.y) / (e1->pos.y - e0->pos.y);
  };
  for (int y = yStart; y < yEnd; ++y) {
    const float cy = static_cast<float>(y) + 0.5f;
    const float longX = edgeX(v[0], v[2], cy);
    const float shortX = cy < v[1]->pos.y ? edgeX(v[0], v[1], cy) : edgeX(v[1], v[2], cy);
    const float left = std::min(longX, shortX), right = std::max(longX, shortX);
    const int xStart = std::max(clip.x, static_cast<int>(std::ceil(left - 0.5f)));
    const int xEnd = std::min(clip.x + clip.w, static_cast<int>(std::ceil(right - 0.5f)));
    auto* row = reinterpret_cast<uint32_t*>(p.Data + static_cast<ptrdiff_t>(y) * p.Pitch);
    for (int x = xStart; x < xEnd; ++x) {
      const uint32_t d = row[x];
      const uint32_t r = (red + ((d >> p.RedShift) & 0xFF) * keep) / 255;
      const uint32_t g = (green + ((d >> p.GreenShift) & 0xFF) * keep) / 255;
      const uint32_t bl = (blue + ((d >> p.BlueShift) & 0xFF) * keep) / 255;
      row[x] = (d & ~((0xFFu << p.RedShift) | (0xFFu << p.GreenShift) | (0xFFu << p.BlueShift))) | (r << p.RedShift) |
               (g << p.GreenShift) | (bl << p.BlueShift);
    }
  }
}

bool OneColour(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c) {
  return a.col == b.col && a.col == c.col && a.uv.x == b.uv.x && a.uv.x == c.uv.x && a.uv.y == b.uv.y &&
         a.uv.y == c.uv.y;
}

}  // namespace

void RenderImGuiSoftware(App& app, ImDrawData* data, const SDL_Rect& damage) {
  SDL_Renderer* r = app.Renderer;
  Pixels pixels;
  SDL_Surface* surface = SDL_GetWindowSurface(app.Window);
  if (surface != nullptr && surface->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface)) {
    pixels.Data = static_cast<uint8_t*>(surface->pixels);
    pixels.Pitch = surface->pitch;
    pixels.RedShift = surface->format->Rshift;
    pixels.GreenShift = surface->format->Gshift;
    pixels.BlueShift = surface->format->Bshift;
  }
  const SDL_Rect inside = surface != nullptr ? Intersect(damage, SDL_Rect{0, 0, surface->w, surface->h}) : damage;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  Triangles pending;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback != nullptr) continue;
      const SDL_Rect clip =
          Intersect(damage, SDL_Rect{static_cast<int>(cmd.ClipRect.x), static_cast<int>(cmd.ClipRect.y),
                                     static_cast<int>(std::ceil(cmd.ClipRect.z - cmd.ClipRect.x)),
                                     static_cast<int>(std::ceil(cmd.ClipRect.w - cmd.ClipRect.y))});
      if (clip.w <= 0 || clip.h <= 0) continue;
      SDL_RenderSetClipRect(r, &clip);
      auto* texture = static_cast<SDL_Texture*>(cmd.GetTexID());
      int textureWidth = 1, textureHeight = 1;
      if (texture != nullptr) SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight);
      const ImDrawVert* vertices = list->VtxBuffer.Data + cmd.VtxOffset;
      const ImDrawIdx* indices = list->IdxBuffer.Data + cmd.IdxOffset;
      pending.Texture = texture;
      ImU32 colour = 0;  // the modulation the texture has: none known yet
      // Triangles carry their own colours: the texture's modulation goes back to none before they are drawn.
      auto flush = [&] {
        if (pending.Vertices.empty()) return;
        if (texture != nullptr && colour != 0xFFFFFFFF) {
          SDL_SetTextureColorMod(texture, 255, 255, 255);
          SDL_SetTextureAlphaMod(texture, 255);
          colour = 0xFFFFFFFF;
        }
        pending.Flush(r);
      };
      for (unsigned int i = 0; i < cmd.ElemCount;) {
        const ImDrawVert *a = nullptr, *c = nullptr;
        if (i + 6 <= cmd.ElemCount && IsRectangle(vertices, indices + i, a, c)) {
          flush();
          const SDL_FRect to{a->pos.x, a->pos.y, c->pos.x - a->pos.x, c->pos.y - a->pos.y};
          const Uint8 red = static_cast<Uint8>(a->col >> IM_COL32_R_SHIFT);
          const Uint8 green = static_cast<Uint8>(a->col >> IM_COL32_G_SHIFT);
          const Uint8 blue = static_cast<Uint8>(a->col >> IM_COL32_B_SHIFT);
          const Uint8 alpha = static_cast<Uint8>(a->col >> IM_COL32_A_SHIFT);
          const float u0 = a->uv.x * static_cast<float>(textureWidth), v0 = a->uv.y * static_cast<float>(textureHeight);
          const float u1 = c->uv.x * static_cast<float>(textureWidth), v1 = c->uv.y * static_cast<float>(textureHeight);
          if (texture == nullptr || (u1 - u0 < 1.01f && v1 - v0 < 1.01f)) {
            // A fill: ImGui samples the font atlas's white texel for it. An opaque one needs no blending.
            SDL_SetRenderDrawBlendMode(r, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, red, green, blue, alpha);
            SDL_RenderFillRectF(r, &to);
          } else {
            if (a->col != colour) {
              SDL_SetTextureColorMod(texture, red, green, blue);
              SDL_SetTextureAlphaMod(texture, alpha);
              colour = a->col;
            }
            const SDL_Rect from{static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
                                static_cast<int>(std::lround(u1 - u0)), static_cast<int>(std::lround(v1 - v0))};
            SDL_RenderCopyF(r, texture, &from, &to);
          }
          i += 6;
          continue;
        }
        if (i + 3 > cmd.ElemCount) break;
        const ImDrawVert& t0 = vertices[indices[i]];
        const ImDrawVert& t1 = vertices[indices[i + 1]];
        const ImDrawVert& t2 = vertices[indices[i + 2]];
        if (pixels.Data != nullptr && OneColour(t0, t1, t2)) {
          flush();
          SDL_RenderFlush(r);  // what SDL has queued lies below
          FillTriangle(pixels, Intersect(clip, inside), t0, t1, t2);
        } else {
          pending.Vertices.push_back(ToVertex(t0));
          pending.Vertices.push_back(ToVertex(t1));
          pending.Vertices.push_back(ToVertex(t2));
        }
        i += 3;
      }
      flush();
      if (texture != nullptr && colour != 0xFFFFFFFF) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
      }
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
}

}  // namespace tavik::edit::gui
