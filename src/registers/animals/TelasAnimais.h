#pragma once
// The animal screens' shared pieces live one folder up, where the death window reaches them too; this
// path stays valid for code that still includes them from here.
#include "registers/TelasAnimais.h"
