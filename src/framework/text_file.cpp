#include "framework/text_file.h"
