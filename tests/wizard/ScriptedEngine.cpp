/*
 * Stores each code before judging it, so refused codes are recorded too.
 */
#include "ScriptedEngine.h"

bool ScriptedEngine::CheckPassword(const char* szPassword)
{
    codes.emplace_back(szPassword);
    if (QString::fromLatin1(szPassword) == acceptedCode)
        return true;
    ErrorCode = ERR_CHECK_PASSWORD;
    return false;
}
