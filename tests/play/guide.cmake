# Plays tests/play/guide.json on the yard and checks, through the dumps, what the player is told:
# the controls in the words of the device in use, once; the guide line and its pin for a lot
# for sale, the prices coloured by whether the purse can pay, a refused upgrade answered (and
# not bought), the bay's props per level, and a lot purchase waiting for money. Run by CTest
# with GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
play_run(360 --dump "${OUT}/end.json")

# Whether a price shows as one the purse can pay (ON: white) or not (OFF: red), by its green.
function(expect_affordable file path wanted)
    component_field("${OUT}/${file}" "${path}" UiLabel color colour)
    string(JSON green GET "${colour}" 1)
    mm("${green}" got)
    set(affordable OFF)
    if(got GREATER 900)
        set(affordable ON)
    endif()
    expect("${file}: ${path} affordable" "${affordable}" ${wanted})
endfunction()
function(expect_shown file path wanted)
    shown_of("${OUT}/${file}" "${path}" shown)
    expect("${file}: ${path} shown" "${shown}" ${wanted})
endfunction()
set(owner_hint "Walk up to the car's owner, under the green pin")

# The controls, told under the first hint for the device last used, and gone with the hint.
expect_field("${OUT}/guide-start.json" "Interface/Owner Hint" UiLabel text
             "${owner_hint}\nDrag the stick or use WASD / arrows to walk")
expect_shown(guide-start.json "Interface/Guide Hint" OFF)
expect_field("${OUT}/guide-keys.json" "Interface/Owner Hint" UiLabel text "${owner_hint}\nWASD / arrows to walk")
expect_field("${OUT}/guide-touch.json" "Interface/Owner Hint" UiLabel text "${owner_hint}\nDrag the stick to walk")
expect_field("${OUT}/guide-lot.json" "Interface/Owner Hint" UiLabel text "${owner_hint}")

# A lot the purse can pay: named, priced and pinned; one it cannot: what is missing, no pin.
expect_field("${OUT}/guide-lot.json" "Interface/Guide Hint" UiLabel text
             "A car is waiting: walk up to its owner\nLot 2 is for sale for 300: go to the blue pin")
expect_shown(guide-lot.json "Interface/Guide Hint" ON)
component_enabled("${OUT}/guide-lot.json" "Guide/Guide Pin" OffscreenIndicator pinned)
expect("the pin on lot 2" "${pinned}" ON)
position_of("${OUT}/guide-lot.json" "Guide/Guide Pin" pin_x pin_y pin_z)
position_of("${OUT}/guide-lot.json" "Parking Lots/Parking Lot 2" lot_x lot_y lot_z)
expect("the pin over lot 2" "${pin_x} ${pin_z}" "${lot_x} ${lot_z}")
set(price "Parking Lots/Parking Lot 2/Sign/Purchase/Price")
expect_affordable(guide-lot.json "${price}" ON)
expect_field("${OUT}/guide-dear.json" "Interface/Guide Hint" UiLabel text
             "A car is waiting: walk up to its owner\nLot 2 for sale: 300, you have 100")
component_enabled("${OUT}/guide-dear.json" "Guide/Guide Pin" OffscreenIndicator pinned)
expect("no pin for a lot the purse cannot pay" "${pinned}" OFF)
expect_affordable(guide-dear.json "${price}" OFF)

# On the upgrade spot short of money: the price in the other colour, and a tap is answered.
expect_field("${OUT}/guide-spot.json" "Interface/Guide Hint" UiLabel text
             "A car is waiting: walk up to its owner\nLevel 2 costs 700: you have 100")
expect_affordable(guide-spot.json "Interface/Upgrade Button/Upgrade Price" OFF)
expect_field("${OUT}/guide-refused.json" "Interface/Guide Hint" UiLabel text
             "Not enough money: 700 needed, you have 100")
expect_field("${OUT}/guide-refused.json" "Garage/Garage Bay 1" GarageRoom Level 1)
expect_field("${OUT}/guide-refused.json" "Garage Manager" GarageManager ledgerCount 2)

# Each level bought shows its props.
set(props "Garage/Garage Bay 1/Level")
expect_shown(guide-spot.json "${props} 2 Props" OFF)
expect_field("${OUT}/guide-level2.json" "Garage/Garage Bay 1" GarageRoom Level 2)
expect_shown(guide-level2.json "${props} 2 Props" ON)
expect_shown(guide-level2.json "${props} 3 Props" OFF)
expect_field("${OUT}/guide-level3.json" "Garage/Garage Bay 1" GarageRoom Level 3)
expect_shown(guide-level3.json "${props} 2 Props" ON)
expect_shown(guide-level3.json "${props} 3 Props" ON)

# Standing in lot 2 with an empty purse: the purchase waits, and says so; money moves it on.
expect_field("${OUT}/guide-stall.json" "Garage Manager" GarageManager money 0)
expect_field("${OUT}/guide-stall.json" "Parking Lots/Parking Lot 2" ParkingLot IsCurrentlyBeingPurchased ON)
expect_field("${OUT}/guide-stall.json" "Interface/Guide Hint" UiLabel text
             "Buying lot 2: waiting for money, 300 to pay\nFinish more cars to earn it")
component_field("${OUT}/guide-buying.json" "Parking Lots/Parking Lot 2" ParkingLot RemainingPrice left)
expect_field("${OUT}/guide-buying.json" "Interface/Guide Hint" UiLabel text
             "Buying lot 2: stay in it, ${left} to go")
