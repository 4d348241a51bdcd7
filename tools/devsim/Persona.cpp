/*
 * Builds the card descriptions that can be chosen by name. One function lists the names with a
 * text for the user, the other starts from GSM defaults and overrides fields for the chosen name.
 * The two hold the names separately, so a new persona has to be added to both.
 */
#include "devsim/Persona.h"

namespace devsim {

const std::vector<PersonaInfo>& PersonaList()
{
    static const std::vector<PersonaInfo> list = {
        {"gsm", "GSM card: AT switch on the PC UI port, diagnostics on both ports, IMEI in NV item 550"},
        {"cdma", "CDMA card: its PC UI port ignores diagnostics, the application port answers them; MEID identity"},
        {"velmora", "CDMA edition that asks for its service code (board version field 5 is 114)"},
        {"dload", "GSM card already in download mode: boots into its boot loader, no CD-ROM node"},
        {"spc", "code-protected CDMA edition that refuses the switch to download mode until its service code was accepted"},
    };
    return list;
}

bool MakePersona(const std::string& name, Persona& out)
{
    // Filled locally and copied at the end, so an unknown name leaves `out` untouched.
    Persona p;
    p.name = name;
    p.version = "11.608.13.02.00";
    p.version2 = "B2.11.608.13.02";
    p.isoVersion = "ISO.11.002.03.00";
    p.boardClass = "TARNEX NETVARO";
    p.imei = "312345678901234";
    p.serviceCode = "123456";
    p.pcuiName = "TARNEX Netvaro - 3G PC UI Interface";
    p.diagName = "TARNEX Netvaro - 3G Application Interface";
    // Empty because the defaults above already describe this card.
    if (name == "gsm") {
    } else if (name == "dload") {
        p.bootInDownload = true;
    } else if (name == "cdma" || name == "velmora" || name == "spc") {
        p.cdma = true;
        p.imei.clear();
        p.idType = 2;
        // Lower case on purpose: the host shows identities in upper case.
        p.meid = "a1000012345678";
        p.version = "11.608.13.02.21";
        // Both remaining names get 114 as the fifth version field, but only spc also sets
        // needsCode.
        if (name != "cdma") {
            p.version = "11.608.13.02.114";
            p.needsCode = name == "spc";
        }
    } else {
        return false;
    }
    out = p;
    return true;
}

}  // namespace devsim
