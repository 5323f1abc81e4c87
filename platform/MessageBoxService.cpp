#include "platform/MessageBoxService.h"

namespace fw {
namespace {
MessageBoxService* g_service = nullptr;
}
MessageBoxService* messageBoxService() { return g_service; }
void setMessageBoxService(MessageBoxService* s) { g_service = s; }
} // namespace fw
