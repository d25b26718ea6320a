#include "platform/FolderListing.h"
