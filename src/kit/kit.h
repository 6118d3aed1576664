// The window kit: the one public header of src/kit.
#pragma once
#include "clock.h"
#include "dialogs.h"
#include "events.h"
#include "hooks.h"
#include "msgbox.h"
#include "text.h"
#include "wait.h"
#include "window.h"
