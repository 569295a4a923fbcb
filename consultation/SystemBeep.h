#pragma once

#include <functional>

// The default system beep with which controls refuse input. Production sounds
// the platform's beep; a test or a silent kiosk may route it elsewhere.
void SystemBeep();

// Routes SystemBeep to `handler` (an empty handler restores the platform's
// beep) and returns the handler that was in place.
std::function<void()> SetSystemBeepHandler(std::function<void()> handler);
