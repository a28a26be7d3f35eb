#pragma once
// The run-state word of the acquisition: one atomic 32-bit word shared by the GUI thread and the
// acquisition thread. High 16 bits: the state family; low 4 bits: the sub-state.
// It lives here (not with the acquisition thread) because the device model's speed rules read it.
#include <QtGlobal>

#include <atomic>

constexpr quint32 RUN_FAMILY_MASK = 0xFFFF0000u;
constexpr quint32 RUN_READY = 0xF0000000u;
constexpr quint32 RUN_FILE_OPEN = 0xF4000000u;
constexpr quint32 RUN_WHEEL_AMEND = 0xF5000000u;
constexpr quint32 RUN_PREVIEW = 0xF6000000u;
constexpr quint32 RUN_START = 0xF7000000u;
constexpr quint32 RUN_AUTO = 0xFA000000u;
constexpr quint32 RUN_FIXED = 0xFC000000u;
constexpr quint32 RUN_AUTO_END = 0xABCD0000u;
constexpr quint32 RUN_FIXED_END = 0xABFF0000u;

constexpr quint32 RUN_SUB_LEAK = 0x1u;    // a missed depth step is pending
constexpr quint32 RUN_SUB_PAUSED = 0x4u;  // paused by the operator
constexpr quint32 RUN_SUB_MASK = 0xFu;

extern std::atomic<quint32> gRunState;

// Stores the new word and returns the old one.
quint32 SetRunState(quint32 state);
quint32 GetRunState();
inline quint32 RunFamily(quint32 state) { return state & RUN_FAMILY_MASK; }
