#pragma once

// Platform virtual key codes, as the key handlers expect them. Widget-free, so that the
// rules of the pages (app/) can name keys too; KeyPreview maps Qt keys to these.
namespace VK {
constexpr int Back = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Menu = 18; // Alt
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Prior = 33; // Page Up
constexpr int Next = 34;  // Page Down
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int Key0 = 48;    // '0'..'9' are 48..57
constexpr int KeyA = 65;    // 'A'..'Z' are 65..90
constexpr int Numpad0 = 96; // keypad '0'..'9' are 96..105
constexpr int F1 = 112;     // F1..F12 are 112..123
constexpr int F2 = 113;
constexpr int F3 = 114;
constexpr int F4 = 115;
constexpr int F5 = 116;
constexpr int F6 = 117;
constexpr int F7 = 118;
constexpr int F8 = 119;
constexpr int F9 = 120;
constexpr int F10 = 121;
constexpr int F11 = 122;
constexpr int F12 = 123;
} // namespace VK
