/*
 * Builds the header beside one track's lane and lays the lane out between the left and right
 * insets. A derived row calls finishSetup after construction; finishSetup wires the children and
 * only then registers with the editor, which the destructor undoes. The colour picker previews
 * each change through the row and commits once when it closes.
 */
#include "timeline/TrackRowDisplayBase.h"

#include "model/TrackBase.h"
#include "timeline/TrackEditorBase.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{
TrackRowDisplayBase::TrackRowDisplayBase (TrackBase& t, TrackEditorBase& e, const TrackTabOptions& o)
    : track (t),
      editor (e),
      options (o),
      collapseButton ("collapse", t.collapsed ? Icons::chevronRight() : Icons::chevronDown(), IconButton::plain),
      deleteButton ("delete-track", Icons::trash(), IconButton::danger),
      colourButton ("track-color")
{
    collapseButton.setComponentID ("collapse");
    deleteButton.setComponentID ("delete-track");
    colourButton.setComponentID ("track-color");
    colourButton.setSwatchColour (track.colour);
}

TrackRowDisplayBase::~TrackRowDisplayBase()
{
    editor.removeListener (this);
}

void TrackRowDisplayBase::finishSetup()
{
    // The left inset doubles as the header: without it, none of the header children are shown,
    // whatever the button options say.
    const bool header = options.useLeftInset;

    addChildComponent (nameLabel);
    nameLabel.setVisible (header);
    nameLabel.setText (track.name, juce::dontSendNotification);
    nameLabel.setFont (makeUiFont (3, 13.0f));
    nameLabel.setTooltip (options.renameOnClick ? "Track name. Click to rename" : "Track name");
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    nameLabel.setEditable (options.renameOnClick, false, false);
    nameLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    nameLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    nameLabel.setColour (juce::Label::backgroundWhenEditingColourId, Theme::insetBackground);
    nameLabel.setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
    nameLabel.setColour (juce::Label::outlineWhenEditingColourId, Theme::accent);
    nameLabel.onTextChange = [this]
    {
        rename (nameLabel.getText());
        refreshName();   // a refused rename shows the old name again
    };

    addChildComponent (collapseButton);
    collapseButton.setVisible (header && options.showCollapseButton);
    collapseButton.setTooltip ("Collapse track");
    collapseButton.onClick = [this] { toggleCollapsed(); };

    addChildComponent (deleteButton);
    deleteButton.setVisible (header && options.showDeleteButton);
    deleteButton.setTooltip ("Delete track");
    deleteButton.onClick = [this] { removeTrack(); };

    addChildComponent (colourButton);
    colourButton.setVisible (header && options.showColourButton);
    colourButton.setTooltip ("Change track color");
    colourButton.onClick = [this] { openColorPicker(); };

    if (! options.useRightInset)
        setExtrasVisible (false);

    // A collapsed track keeps only its name and collapse button; the delete and colour buttons and
    // the extras stay hidden.
    if (track.collapsed)
    {
        deleteButton.setVisible (false);
        colourButton.setVisible (false);
        setExtrasVisible (false);
    }

    // Registered here, after every child exists, rather than in the constructor.
    editor.addListener (this);
}

void TrackRowDisplayBase::refreshName()
{
    nameLabel.setText (track.name, juce::dontSendNotification);
}

void TrackRowDisplayBase::refreshColour()
{
    colourButton.setSwatchColour (track.colour);
    colourButton.repaint();

    if (auto* lane = getLane())
        lane->repaint();

    repaint();
}

//==============================================================================
void TrackRowDisplayBase::openColorPicker()
{
    // Lives in the call-out; holds the row weakly, since the rows may be rebuilt while it is open.
    class PickerContent : public juce::Component,
                          private juce::ChangeListener
    {
    public:
        PickerContent (TrackRowDisplayBase& owner, juce::Colour atOpening) : row (&owner), before (atOpening)
        {
            picker.setCurrentColour (before);
            picker.refreshHexText();
            picker.addChangeListener (this);
            addAndMakeVisible (picker);
            setSize (220, 230);
        }

        // Closing the call-out destroys this content, so this is where the choice is committed,
        // paired with the colour at opening. If the row was rebuilt meanwhile, the SafePointer is
        // null and nothing is committed.
        ~PickerContent() override
        {
            picker.removeChangeListener (this);

            if (row != nullptr)
                row->commitColour (before, chosen());
        }

        void resized() override { picker.setBounds (getLocalBounds()); }

    private:
        juce::Colour chosen() const
        {
            const auto c = picker.getCurrentColour();
            // Without an alpha control, the picker's alpha is forced to fully opaque, so the
            // previewed and committed colours are opaque.
            return picker.isAlphaEditable() ? c : c.withAlpha ((juce::uint8) 0xff);
        }

        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            if (row != nullptr)
                row->previewColour (chosen());
        }

        juce::Component::SafePointer<TrackRowDisplayBase> row;
        juce::Colour before;
        ColorPicker picker;
    };

    // With no parent component, the call-out sits on the desktop, pointing at the colour button's
    // screen bounds, and takes ownership of the content.
    juce::CallOutBox::launchAsynchronously (std::make_unique<PickerContent> (*this, track.colour),
                                            colourButton.getScreenBounds(), nullptr);
}

//==============================================================================
void TrackRowDisplayBase::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    const int left = getLeftInset();
    const int right = getRightInset();

    if (auto* lane = getLane())
        lane->setBounds (left, 0, W - left - right, H);

    // The name runs from x 17 up to the collapse button. With a 200 px inset it is 153 px wide, or
    // 179 px when there is no collapse button to leave room for; jmax keeps a narrow inset from
    // giving a negative width.
    nameLabel.setBounds (17, 4, juce::jmax (0, left - 47 + (options.showCollapseButton ? 0 : 26)), 22);
    // Collapse sits at the top right of the header and delete at its bottom right, both 4 px
    // inside; the swatch sits at the bottom left beside the colour bar.
    collapseButton.setBounds (left - 26, 4, 22, 22);
    deleteButton.setBounds (left - 26, H - 26, 22, 22);
    colourButton.setBounds (13, H - 22, 18, 18);

    if (right > 0)
        layoutExtras ({ W - right, 0, right, H });
}

void TrackRowDisplayBase::paint (juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    const int left = getLeftInset();
    const int right = getRightInset();

    g.setColour (Theme::trackRow::header);

    if (options.useLeftInset && left > 0)
    {
        // A rounded header whose right corners are then filled square, so it meets the lane flush;
        // jmin keeps the square inside insets under 6 px.
        g.fillRoundedRectangle (0.0f, 0.0f, (float) left, (float) H, 6.0f);
        const int square = juce::jmin (left, 6);
        g.fillRect (left - square, 0, square, H);

        g.setColour (track.colour);
        // The track's colour as a 6 px bar, inset 3 px along the header's left edge.
        g.fillRoundedRectangle (3.0f, 3.0f, 6.0f, (float) H - 6.0f, 2.5f);
    }

    if (right > 0)
    {
        g.setColour (Theme::trackRow::header);
        // The mirror image on the right: rounded, then its left corners squared against the lane.
        g.fillRoundedRectangle ((float) (W - right), 0.0f, (float) right, (float) H, 6.0f);
        g.fillRect (W - right, 0, juce::jmin (right, 6), H);

        // A collapsed row keeps the extras background but paints none of their content.
        if (! track.collapsed)
            paintExtras (g, { W - right, 0, right, H });
    }
}
} // namespace corvane
