#include "ostrel/platform/AlertViewDialog.h"

#include <gtk/gtk.h>

namespace ostrel {

AlertViewDialog::AlertViewDialog(const std::string& title, const std::string& message,
    const std::string& acceptLabel, const std::string& cancelLabel, bool withInput)
    : DesktopDialog(title, 256, 80)
    , _acceptLabel(acceptLabel.empty() && cancelLabel.empty() ? std::string("OK") : acceptLabel)
    , _cancelLabel(cancelLabel)
    , _message(message)
    , _withInput(withInput)
{
}

void AlertViewDialog::buttonClicked(GtkWidget* button, void* self)
{
    const int command = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "ostrel-command"));
    static_cast<AlertViewDialog*>(self)->onCommand(command);
}

void AlertViewDialog::onInit(GtkWidget*, GtkWidget* content)
{
    GtkWidget* label = gtk_label_new(_message.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    gtk_label_set_xalign(GTK_LABEL(label), 0.f);
    gtk_box_pack_start(GTK_BOX(content), label, TRUE, TRUE, 0);

    if (_withInput) {
        _edit = gtk_entry_new();
        gtk_box_pack_start(GTK_BOX(content), _edit, FALSE, FALSE, 0);
    }

    GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_box_set_spacing(GTK_BOX(buttons), 5);
    auto addButton = [&](const std::string& text, int command) {
        GtkWidget* button = gtk_button_new_with_label(text.c_str());
        gtk_widget_set_size_request(button, 100, 24);
        g_object_set_data(G_OBJECT(button), "ostrel-command", GINT_TO_POINTER(command));
        g_signal_connect(button, "clicked", G_CALLBACK(buttonClicked), this);
        gtk_container_add(GTK_CONTAINER(buttons), button);
        return button;
    };
    if (!_acceptLabel.empty()) {
        GtkWidget* accept = addButton(_acceptLabel, 1);
        gtk_widget_set_can_default(accept, TRUE);
        gtk_widget_grab_default(accept);
    }
    if (!_cancelLabel.empty())
        addButton(_cancelLabel, 2);
    gtk_box_pack_end(GTK_BOX(content), buttons, FALSE, FALSE, 0);
    if (_edit)
        gtk_widget_grab_focus(_edit);
}

bool AlertViewDialog::onCommand(int command)
{
    if (command != 1 && command != 2)
        return false;
    _inputText = _edit ? gtk_entry_get_text(GTK_ENTRY(_edit)) : "";
    const bool exists = command == 1 ? !_acceptLabel.empty() : !_cancelLabel.empty();
    if (!exists)
        return false;
    end(command);
    return true;
}

} // namespace ostrel
