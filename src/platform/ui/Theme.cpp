/*
 * Maps text roles and button styles to the theme's fields, and supplies one shared default theme.
 */
#include "platform/ui/Theme.h"

namespace Platform {

Theme::TextStyle Theme::Style(TextRole role) const {
    switch (role) {
    case TextRole::Title:
        return title;
    case TextRole::Heading:
        return heading;
    case TextRole::Body:
        return body;
    case TextRole::Caption:
        return caption;
    }
    // Reached only by a value outside the enum, which gets body text.
    return body;
}

Theme::Slice Theme::ButtonFace(ButtonStyle style) const {
    switch (style) {
    case ButtonStyle::Primary:
        return buttonPrimary;
    case ButtonStyle::Secondary:
        return buttonSecondary;
    case ButtonStyle::Positive:
        return buttonPositive;
    case ButtonStyle::Negative:
        return buttonNegative;
    }
    return buttonPrimary;
}

Color Theme::LabelOn(ButtonStyle style) const {
    switch (style) {
    case ButtonStyle::Primary:
        return textOnPrimary;
    case ButtonStyle::Positive:
        return textOnPositive;
    // Both faces take the ordinary light text; the other two have dark label colours of their own.
    case ButtonStyle::Secondary:
    case ButtonStyle::Negative:
        return text;
    }
    return text;
}

const Theme& Theme::Default() {
    // Built on the first call and shared by later ones, so references to it stay valid until the
    // program exits.
    static const Theme theme;
    return theme;
}

} // namespace Platform
