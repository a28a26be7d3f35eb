#pragma once
// The upload progress dialogs the main window feeds.
#include "upload/ui/DlgPprogress.h"
#include "upload/ui/DlgProgressDouble.h"
