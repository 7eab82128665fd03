#pragma once

// The process's heap and the system's memory.
namespace base {

// Blocks of 128 KiB and more each get a mapping of their own, which goes back to the
// system as soon as the block is freed, on every thread. Without it, the heap raises
// that size to the largest block ever freed (up to 32 MiB), so the texts of a large
// paste, save or parse stay in the heap of each thread that handled them, long after
// they are freed. Called once, when the program starts.
void hand_large_blocks_back_when_freed();

// Hands the free pages every heap of the process keeps back to the system, after a
// change that freed a large part of what the program held.
void give_back_free_memory();

}
