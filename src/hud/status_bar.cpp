// Status bar, weapon view, damage border and death banner.
#include "hud/status_bar.h"

#include "hud/texts.h"
#include "render/framebuffer.h"

namespace tavik {

namespace {

// The drawings run past the bottom edge on purpose; the primitives clip them there.
struct Part {
  // X is a screen column, while Dy counts from the top row given to DrawParts and may be negative:
  // the knife's tip, at -7, rises above that row.
  int32_t X, Dy, Width, Height;
  uint32_t Colour;
};

template <size_t N>
void DrawParts(FrameBuffer& frame, const Part (&parts)[N], int32_t top) {
  // Parts are painted in table order, so a table lists its shapes from back to front.
  for (const Part& p : parts) FillRect(frame, p.X, top + p.Dy, p.Width, p.Height, p.Colour);
}

// The flashes do not move with the recoil, so their rows are absolute.
template <size_t N>
void DrawFlash(FrameBuffer& frame, const Part (&parts)[N]) {
  // With a top of 0, each Dy is itself the screen row.
  DrawParts(frame, parts, 0);
}

constexpr Part kKnife[] = {
    {166, 0, 6, 26, 0xD0D0D0}, {168, 0, 2, 26, 0xFFFFFF},  {167, -4, 4, 4, 0xB0B0B0},
    {168, -7, 2, 3, 0xE0E0E0}, {160, 26, 18, 5, 0xD4AF37}, {164, 31, 10, 22, 0x502A10},
};
constexpr Part kPistolFlash[] = {
    {157, 165, 7, 18, 0xFFFF00},
    {152, 170, 17, 8, 0xFFAA00},
    {158, 168, 5, 12, 0xFFFFFF},
};
// Three nested strips, each narrower and lighter than the last, make the barrel look round; the
// grip then covers their lower end.
constexpr Part kPistol[] = {
    {154, 0, 13, 28, 0x3A3A3A},  {156, 0, 9, 28, 0x555555},   {158, 0, 5, 28, 0x777777},
    {150, 24, 21, 24, 0x252525}, {152, 26, 17, 22, 0x453020},
};
constexpr Part kShotgunFlash[] = {
    {146, 155, 28, 22, 0xFFAA00},
    {150, 158, 20, 16, 0xFFFF00},
    {154, 162, 12, 10, 0xFFFFFF},
};
// Two barrels with a darker strip between them; the stock comes last and covers them from row 20
// of the drawing down.
constexpr Part kShotgun[] = {
    {148, 0, 10, 32, 0x2B2B2B}, {150, 0, 6, 32, 0x484848},   {162, 0, 10, 32, 0x2B2B2B},  {164, 0, 6, 32, 0x484848},
    {158, 0, 4, 32, 0x222222},  {144, 20, 32, 18, 0x603818}, {146, 20, 28, 14, 0x7A4820},
};

void DrawCrosshair(FrameBuffer& frame) {
  FillRect(frame, 156, 120, 9, 1, 0xFFFFFF);
  FillRect(frame, 160, 116, 1, 9, 0xFFFFFF);
  // Drawn last, or the white lines would cover the green centre.
  FillRect(frame, 160, 120, 1, 1, 0x00FF00);
}

void DrawWeaponInHand(FrameBuffer& frame, const HudInputs& h) {
  // One timer serves all the weapons: for the knife it means a thrust, with no flash drawn.
  const bool firing = h.Weapons.MuzzleFlashTimer != 0;
  switch (h.Weapons.CurrentWeapon) {
    case Weapon::Knife:
      DrawParts(frame, kKnife, firing ? 178 : 190);  // the thrust lifts the blade
      break;
    case Weapon::Shotgun:
      if (firing) DrawFlash(frame, kShotgunFlash);
      DrawParts(frame, kShotgun, firing ? 192 : 188);  // recoil pushes the gun down
      break;
    // Anything but the knife or the shotgun is drawn as the pistol; DrawStatusBar has already
    // turned None away.
    default:
      if (firing) DrawFlash(frame, kPistolFlash);
      DrawParts(frame, kPistol, firing ? 195 : 192);
      break;
  }
}

void DrawHealthAndCounters(FrameBuffer& frame, const HudInputs& h) {
  const PlayerState& p = h.Player;
  DrawText(frame, 8, 8, "HP:", 0x00FF00);
  DrawNumber(frame, 34, 8, static_cast<uint32_t>(p.Health), 0xFFFFFF);
  FillRect(frame, 66, 8, 50, 8, 0x441010);
  DrawRectOutline(frame, 66, 8, 50, 8, 0xFFFFFF);
  // A maximum of 0 counts as 100, which keeps the division below from dividing by zero.
  const uint32_t maxHealth = p.MaxHealth != 0 ? static_cast<uint32_t>(p.MaxHealth) : 100u;
  // The 50-pixel box less its two edges leaves 48 to fill. Health 50 of 100 gives 24; 120 of 100
  // gives 57, cut to 48; 2 of 100 rounds down to 0 and draws no bar.
  uint32_t fill = static_cast<uint32_t>(p.Health) * 48u / maxHealth;
  if (fill > 48u) fill = 48u;
  // The colour follows the health itself, not the rounded bar.
  if (fill > 0u) FillRect(frame, 67, 9, static_cast<int32_t>(fill), 6, p.Health > 30 ? 0x00CC33 : 0xFF2222);
  DrawText(frame, 126, 8, "AMMO:", 0xFFFF00);
  DrawNumber(frame, 168, 8, static_cast<uint32_t>(p.Ammo), 0xFFFF00);
  if (p.Keys > 0) {
    DrawText(frame, 204, 8, "KEY:", 0xFF00FF);
    DrawNumber(frame, 238, 8, static_cast<uint32_t>(p.Keys), 0xFF00FF);
  }
  // Any nonzero value shows the score, while DrawInfoOverlay draws its debug HUD for 1 alone.
  if (h.Screen.DebugHud != 0) {
    DrawText(frame, 8, 20, "SCORE:", 0x00FFFF);
    DrawNumber(frame, 58, 20, static_cast<uint32_t>(p.Score), 0x00FFFF);
  }
}

void DrawWeaponBox(FrameBuffer& frame, const HudInputs& h) {
  const Weapon weapon = h.Weapons.CurrentWeapon;
  FillRect(frame, 228, 222, 88, 14, 0x141414);
  DrawRectOutline(frame, 228, 222, 88, 14, 0x444444);
  if (weapon == Weapon::Knife) {
    DrawText(frame, 233, 225, "KNIFE", 0x00FFFF);
  } else if (weapon == Weapon::Shotgun) {
    DrawText(frame, 233, 225, "SHOTGUN", 0xFFAA00);
  } else {
    DrawText(frame, 233, 225, "PISTOL", 0xFFFF00);
  }
  // One mark per slot (knife, pistol, shotgun); the first covers the last letter of "SHOTGUN".
  for (int32_t slot = 0; slot < 3; ++slot) DrawRectOutline(frame, 287 + 8 * slot, 225, 6, 8, 0x555555);
  // The enum's value serves as the slot number, so 1 lights the mark at x 295; reordering Weapon
  // would move the highlight. It comes after the grey marks because it repaints one of them.
  DrawRectOutline(frame, 287 + 8 * static_cast<int32_t>(weapon), 225, 6, 8, 0xFFFF00);
}

void DrawDamageBorder(FrameBuffer& frame) {
  FillRect(frame, 0, 0, kScreenWidth, 3, 0xFF0000);
  FillRect(frame, 0, kScreenHeight - 3, kScreenWidth, 3, 0xFF0000);
  FillRect(frame, 0, 0, 3, kScreenHeight, 0xFF0000);
  FillRect(frame, kScreenWidth - 3, 0, 3, kScreenHeight, 0xFF0000);
}

void DrawDeathBanner(FrameBuffer& frame, const HudInputs& h) {
  FillRect(frame, 20, 95, 280, 50, 0x880000);
  DrawRectOutline(frame, 20, 95, 280, 50, 0xFFFFFF);
  // The x is fixed, not centred: 23 characters from 32 end at 216, inside the banner.
  DrawText(frame, 32, 114, EngineText(h.Texts, EngineTextId::DeathBanner), 0xFFFF00);
}

}  // namespace

void DrawStatusBar(FrameBuffer& frame, const HudInputs& h) {
  const WeaponState& weapons = h.Weapons;
  // Health, ammo and keys are hidden along with the weapon when any of these three tests fails.
  if (weapons.WeaponsEnabled != 0 && weapons.WeaponMode != 0 && weapons.CurrentWeapon != Weapon::None) {
    if (weapons.CrosshairOn != 0) DrawCrosshair(frame);
    DrawWeaponInHand(frame, h);
    DrawHealthAndCounters(frame, h);
    DrawWeaponBox(frame, h);
  }
  // Border and banner belong to the player, not the weapon: they show in adventure mode too.
  if (h.Player.DamageFlashTimer > 0) DrawDamageBorder(frame);
  // Comes after the border, so that the banner lies on top of everything else drawn here.
  if (h.Player.Dead != 0) DrawDeathBanner(frame, h);
}

}  // namespace tavik
