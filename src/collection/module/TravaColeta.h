#pragma once
// Taking a collection lives below the registers, which write collection rows too.
#include "core/TravaColeta.h"
